// Planetary events against published instants, and the search's own rules:
// each crossing once, retrograde loops, half-open spans, net motion lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/astro_events.h"
#include "astro/ephemeris.h"
#include "base/errors.h"
#include "base/iso_date.h"

namespace horavant {
namespace {

double JulianDayOfIso(const std::string& iso) { return JulianDayOf(SerialFromLocalTime(*ReadIsoDateTime(iso))); }

constexpr double kMinute = 1.0 / 1440;

struct TPublished {
    const char* What;
    TAstroKind Kind;
    TBody Body;
    std::optional<TBody> Other;
    double Angle;  // ingress longitude, aspect separation or elongation; unused for stations
    TAstroDirection Direction;
    const char* Utc;  // the published instant
};

// Published instants, each to the minute. Sources:
//  - seasons 2022: neoprogrammics.com/equinoxes_and_solstices_calculator (JPL DE405), UT column;
//    it times the equinoxes by the Sun's declination, which puts September's 44 s after the
//    longitude's 180 degrees;
//  - September equinox 2024: navlist.net, P. Hirose, 22 Sep 2024 (agrees with JPL Horizons);
//  - full moons: the U.S. Naval Observatory's times as quoted by space.com (25 Jan 2024,
//    17:54 UTC) and travelsmartwithjodie.com (13 Jan 2025 22:27 UTC; 17 Jan 2022 23:48 UTC);
//  - the Moon's other phases of January 2024: in-the-sky.org "The Moon" (JPL DE430), EST + 5 h;
//  - Mercury's stations 2021: kristiedavida.com "Mercury Retrograde 2021" (Universal Time);
//  - Mercury's stations 2019: hoelistic.com, 6 Jul 2019 (Pacific daylight time + 7 h);
//  - the great conjunction of Jupiter and Saturn in ecliptic longitude, 21 Dec 2020:
//    18:20:40 UTC from JPL's DE421 (astronomy.stackexchange.com, question 39931).
const TPublished kPublished[] = {
    {"March equinox 2022", TAstroKind::Ingress, TBody::Sun, {}, 0, TAstroDirection::Direct, "2022-03-20T15:33:24"},
    {"June solstice 2022", TAstroKind::Ingress, TBody::Sun, {}, 90, TAstroDirection::Direct, "2022-06-21T09:13:50"},
    {"September equinox 2022", TAstroKind::Ingress, TBody::Sun, {}, 180, TAstroDirection::Direct, "2022-09-23T01:04:26"},
    {"December solstice 2022", TAstroKind::Ingress, TBody::Sun, {}, 270, TAstroDirection::Direct, "2022-12-21T21:48:13"},
    {"September equinox 2024", TAstroKind::Ingress, TBody::Sun, {}, 180, TAstroDirection::Direct, "2024-09-22T12:43:40"},
    {"new moon 11 Jan 2024", TAstroKind::Lunation, TBody::Moon, TBody::Sun, 0, TAstroDirection::None, "2024-01-11T11:58"},
    {"first quarter 18 Jan 2024", TAstroKind::Lunation, TBody::Moon, TBody::Sun, 90, TAstroDirection::Waxing, "2024-01-18T03:53"},
    {"full moon 25 Jan 2024", TAstroKind::Lunation, TBody::Moon, TBody::Sun, 180, TAstroDirection::None, "2024-01-25T17:54"},
    {"last quarter 4 Jan 2024", TAstroKind::Lunation, TBody::Moon, TBody::Sun, 270, TAstroDirection::Waning, "2024-01-04T03:31"},
    {"full moon 13 Jan 2025", TAstroKind::Lunation, TBody::Moon, TBody::Sun, 180, TAstroDirection::None, "2025-01-13T22:27"},
    {"full moon 17 Jan 2022", TAstroKind::Lunation, TBody::Moon, TBody::Sun, 180, TAstroDirection::None, "2022-01-17T23:48"},
    {"Mercury retrograde 30 Jan 2021", TAstroKind::Station, TBody::Mercury, {}, 0, TAstroDirection::Retrograde, "2021-01-30T15:52"},
    {"Mercury direct 21 Feb 2021", TAstroKind::Station, TBody::Mercury, {}, 0, TAstroDirection::Direct, "2021-02-21T00:52"},
    {"Mercury retrograde 7 Jul 2019", TAstroKind::Station, TBody::Mercury, {}, 0, TAstroDirection::Retrograde, "2019-07-07T23:14"},
    {"Mercury direct 1 Aug 2019", TAstroKind::Station, TBody::Mercury, {}, 0, TAstroDirection::Direct, "2019-08-01T03:58"},
    {"great conjunction 2020", TAstroKind::Aspect, TBody::Jupiter, TBody::Saturn, 0, TAstroDirection::None, "2020-12-21T18:20:40"},
};

TEST(AstroEventsPublished, EachWithinAMinuteOfItsPublishedInstant) {
    for (const TPublished& p : kPublished) {
        SCOPED_TRACE(p.What);
        const double published = JulianDayOfIso(p.Utc);
        TAstroQuery query;
        query.Kinds = {p.Kind};
        query.Bodies = {p.Body};
        if (p.Other && p.Kind == TAstroKind::Aspect) query.Bodies.push_back(*p.Other);
        if (p.Kind != TAstroKind::Station) query.Angles = {p.Angle};
        const std::vector<TAstroEvent> events = FindAstroEvents(query, published - 2, published + 2);
        ASSERT_EQ(events.size(), 1u);
        const TAstroEvent& e = events[0];
        EXPECT_NEAR(e.JulianDay, published, kMinute) << (e.JulianDay - published) * 86400 << " s off";
        EXPECT_EQ(e.Kind, p.Kind);
        EXPECT_EQ(e.Body, p.Body);
        EXPECT_EQ(e.Direction, p.Direction);
        if (p.Kind != TAstroKind::Station) { EXPECT_EQ(e.Angle, p.Angle); }
    }
}

// Every event of a year, each body and kind, checked on the ephemeris itself:
// at the instant found, the angle is the one named, to within the motion of
// a second.
TEST(AstroEventsOnTheEphemeris, EveryEventOfAYearMeetsItsAngleWithinASecond) {
    const double from = JulianDayOfIso("2023-01-01"), to = JulianDayOfIso("2024-01-01");
    const std::vector<TAstroEvent> events = FindAstroEvents({}, from, to);
    ASSERT_GT(events.size(), 1000u);
    for (const TAstroEvent& e : events) {
        const TBodyPosition a = BodyPosition(e.Body, e.JulianDay, false);
        double value = a.Longitude, rate = a.Speed;
        if (e.Other) {
            const TBodyPosition b = BodyPosition(*e.Other, e.JulianDay, false);
            // Aspects and lunations measure the second body from the first.
            value = e.Kind == TAstroKind::Lunation ? a.Longitude - b.Longitude : b.Longitude - a.Longitude;
            rate = e.Kind == TAstroKind::Lunation ? a.Speed - b.Speed : b.Speed - a.Speed;
        }
        if (e.Kind == TAstroKind::Station) {
            // The speed has crossed zero: within a second's change of it.
            EXPECT_LT(std::fabs(a.Speed), 1e-4) << BodyName(e.Body);
            continue;
        }
        double angle = *e.Angle;
        if (e.Kind == TAstroKind::Aspect && e.Direction == TAstroDirection::Waning) angle = 360 - angle;
        double miss = std::fmod(value - angle, 360.0);
        if (miss > 180) miss -= 360;
        if (miss < -180) miss += 360;
        // Within a second of the motion; a crossing made while the motion
        // all but stops, whose time no angle pins, within a tenth of an
        // arcsecond.
        const double seconds = std::fabs(miss / rate) * 86400;
        if (std::fabs(rate) > 0.1)
            EXPECT_LT(seconds, 1.0) << AstroKindName(e.Kind) << " " << BodyName(e.Body) << " at " << e.JulianDay;
        else
            EXPECT_LT(std::fabs(miss) * 3600, 0.1) << AstroKindName(e.Kind) << " " << BodyName(e.Body);
    }
}

TEST(AstroEventsCounting, ARetrogradeLoopCrossesALongitudeThreeTimes) {
    // Mercury passes 20 degrees of Aquarius in January 2021, back over it in
    // its retrograde of February and forward again in March.
    TAstroQuery query;
    query.Kinds = {TAstroKind::Ingress};
    query.Bodies = {TBody::Mercury};
    query.Angles = {320};
    const std::vector<TAstroEvent> events =
        FindAstroEvents(query, JulianDayOfIso("2021-01-01"), JulianDayOfIso("2021-04-01"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Direction, TAstroDirection::Direct);
    EXPECT_EQ(events[1].Direction, TAstroDirection::Retrograde);
    EXPECT_EQ(events[2].Direction, TAstroDirection::Direct);
    EXPECT_EQ(SignName(events[1].Sign), "Aquarius");
}

TEST(AstroEventsCounting, TheSpanTakesItsStartAndLeavesItsEnd) {
    TAstroQuery query;
    query.Kinds = {TAstroKind::Lunation};
    query.Angles = {180};
    const double full = FindAstroEvents(query, JulianDayOfIso("2024-01-20"), JulianDayOfIso("2024-01-30"))
                            .at(0)
                            .JulianDay;
    EXPECT_EQ(FindAstroEvents(query, full, full + 1).size(), 1u);
    EXPECT_EQ(FindAstroEvents(query, full - 1, full).size(), 0u);
    // A span of many workers' parts gives each event once: 12 or 13 full moons a year.
    const std::vector<TAstroEvent> decade =
        FindAstroEvents(query, JulianDayOfIso("2000-01-01"), JulianDayOfIso("2010-01-01"));
    EXPECT_EQ(decade.size(), 124u);
    for (std::size_t i = 1; i < decade.size(); ++i)
        EXPECT_NEAR(decade[i].JulianDay - decade[i - 1].JulianDay, 29.53, 0.4);
}

TEST(AstroEventsErrors, RefusesWhatHasNoMeaning) {
    struct TCase {
        const char* What;
        TAstroQuery Query;
        double From, To;
    };
    const double j2000 = 2451545.0;
    const TCase cases[] = {
        {"heliocentric sun", {{TAstroKind::Ingress}, {TBody::Sun}, {}, true}, j2000, j2000 + 10},
        {"heliocentric lunation", {{TAstroKind::Lunation}, {}, {}, true}, j2000, j2000 + 10},
        {"aspect beyond 180", {{TAstroKind::Aspect}, {}, {200}, false}, j2000, j2000 + 10},
        {"ingress at 360", {{TAstroKind::Ingress}, {}, {360}, false}, j2000, j2000 + 10},
        {"negative angle", {{TAstroKind::Lunation}, {}, {-90}, false}, j2000, j2000 + 10},
        {"beyond the ephemeris", {{TAstroKind::Ingress}, {TBody::Sun}, {}, false}, kLastEphemerisDay, kLastEphemerisDay + 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_THROW(FindAstroEvents(c.Query, c.From, c.To), EConvertError);
    }
}

TEST(AstroMotionLines, QuartersOfTheSunFromAnEquinoxAreTheSeasons) {
    const double equinox = JulianDayOfIso("2022-03-20T15:33:24");
    const std::vector<double> forward = MotionLines(TBody::Sun, false, equinox, 90, 4, false);
    const char* seasons[] = {"2022-06-21T09:13:50", "2022-09-23T01:03:42", "2022-12-21T21:48:13", "2023-03-20T21:24:00"};
    ASSERT_EQ(forward.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(forward[k], JulianDayOfIso(seasons[k]), kMinute) << k;
    // A whole return: a tropical year, to within a few minutes.
    EXPECT_NEAR(forward[3] - equinox, 365.2422, 0.01);
    const std::vector<double> backward = MotionLines(TBody::Sun, false, forward[2], 90, 3, true);
    ASSERT_EQ(backward.size(), 3u);
    EXPECT_NEAR(backward[0], forward[1], 2.0 / 86400);
    EXPECT_NEAR(backward[2], equinox, 2.0 / 86400);
    // Heliocentric Mercury returns in its sidereal period less the
    // precession's drift of the equinox: about 87.97 days.
    const std::vector<double> mercury = MotionLines(TBody::Mercury, true, equinox, 360, 1, false);
    EXPECT_NEAR(mercury.at(0) - equinox, 87.97, 0.05);
}

TEST(AstroMotionLines, ARetrogradeLoopMakesNoFurtherLine) {
    // From Mercury a week before its station of 30 Jan 2021: 3 degrees of net
    // motion is reached before the station, and lost and regained in the
    // loop; 6 degrees only after it. Each line is the first instant the net
    // motion reaches the level, checked hour by hour on the ephemeris.
    const double start = JulianDayOfIso("2021-01-23");
    const std::vector<double> lines = MotionLines(TBody::Mercury, false, start, 3, 2, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0], JulianDayOfIso("2021-01-30"));
    EXPECT_GT(lines[1], JulianDayOfIso("2021-03-01"));
    const double origin = BodyPosition(TBody::Mercury, start, false).Longitude;
    double net = 0, previous = origin;
    std::size_t k = 0;
    for (double t = start + 1.0 / 24; t < lines[1] + 1.0 / 24; t += 1.0 / 24) {
        const double longitude = BodyPosition(TBody::Mercury, t, false).Longitude;
        double step = std::fmod(longitude - previous + 540, 360.0) - 180;
        net += step;
        previous = longitude;
        if (k < lines.size() && t > lines[k] + 1.0 / 24) ++k;
        if (k < lines.size() && t < lines[k] - 1.0 / 24) { EXPECT_LT(net, 3.0 * static_cast<double>(k + 1)) << t; }
    }
}

}  // namespace
}  // namespace horavant
