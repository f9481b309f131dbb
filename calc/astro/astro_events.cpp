#include "astro/astro_events.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "base/errors.h"
#include "base/shortest_decimal.h"

namespace horavant {
namespace {

constexpr std::array<std::string_view, 4> kKindNames = {"ingress", "aspect", "station", "lunation"};
constexpr std::array<std::string_view, 5> kDirectionNames = {"", "direct", "retrograde", "waxing", "waning"};

// Each body's positions and speeds are computed every kSampleDays (two days
// for the Moon and Mercury, four for the rest), and joined by the polynomial
// of degree seven that meets the positions and the speeds at four nodes
// around each step (its error falls as the step's eighth power). That
// polynomial gives the grid of kStepHalves (in half days) on which the cubic
// pieces are solved: short enough that a cubic through the positions and
// speeds at its ends follows them to well under a second of the body's
// motion (the Moon and Mercury need half a day, the slow planets, whose slow
// motion makes an arcsecond's miss a longer time, two days). Every step
// divides the longest, so that the grids of two bodies meet at the longer
// one's nodes. A body's net motion from a start (MotionLines) is solved on
// cubics through the ephemeris's own positions at the grid's step.
constexpr std::array<int, kBodyCount> kSampleDays = {4, 2, 2, 4, 4, 4, 4, 4, 4, 4};
constexpr std::array<int, kBodyCount> kStepHalves = {8, 1, 1, 2, 4, 4, 4, 4, 4, 4};
constexpr int kLongestStep = 4;  // days: the longest of either
// The span each worker takes at a time, in days: a whole number of the longest steps.
constexpr int kChunkDays = kLongestStep * 92;
double StepDays(TBody body) { return 0.5 * kStepHalves[static_cast<std::size_t>(body)]; }

// The mean motion of each body in degrees a day, geocentric and
// heliocentric, for refusing lines that the ephemeris cannot reach.
constexpr std::array<double, kBodyCount> kMeanMotion = {0.9856, 13.176, 0.9856, 0.9856, 0.524,
                                                        0.0831, 0.0335, 0.0117, 0.0060, 0.0040};
constexpr std::array<double, kBodyCount> kMeanHelioMotion = {0, 0, 4.092, 1.602, 0.524, 0.0831, 0.0335, 0.0117, 0.0060, 0.0040};

double Wrap360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

// The difference b - a brought into (-180, 180].
double WrapHalf(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    else if (d <= -180) d += 360;
    return d;
}

// Longitudes unwrapped: each one the previous plus the shortest way round.
void Unwrap(std::vector<double>& longitudes) {
    for (std::size_t i = 1; i < longitudes.size(); ++i)
        longitudes[i] = longitudes[i - 1] + WrapHalf(longitudes[i] - Wrap360(longitudes[i - 1]));
}

// The polynomial of degree seven through values v and slopes d (per unit of
// x) at x = -1, 0, 1, 2, in Newton's form over the doubled nodes.
class TOsculating {
public:
    TOsculating(const double* v, const double* d) {
        double z[8], q[8];
        for (int i = 0; i < 8; ++i) {
            z[i] = i / 2 - 1;
            q[i] = v[i / 2];
        }
        coefficients_[0] = q[0];
        // Divided differences of order j, in place; a doubled node's first
        // difference is its slope.
        for (int j = 1; j < 8; ++j) {
            for (int i = 7; i >= j; --i)
                q[i] = j == 1 && z[i] == z[i - 1] ? d[i / 2] : (q[i] - q[i - 1]) / (z[i] - z[i - j]);
            coefficients_[j] = q[j];
        }
        for (int i = 0; i < 8; ++i) nodes_[i] = z[i];
    }
    // The value and the slope at x.
    void At(double x, double& value, double& slope) const {
        value = coefficients_[7];
        slope = 0;
        for (int j = 6; j >= 0; --j) {
            slope = slope * (x - nodes_[j]) + value;
            value = value * (x - nodes_[j]) + coefficients_[j];
        }
    }

private:
    double coefficients_[8], nodes_[8];
};

// A body's longitude (unwrapped: it runs on past 360 and below 0) and speed
// at nodes start + i * step.
struct TTrack {
    TBody Body = TBody::Sun;
    double Start = 0, Step = 1;
    std::vector<double> Longitude, Speed;

    // The grid of `step` over [start, start + days], from the ephemeris's
    // positions every `sample` days (a whole number of steps), one more on
    // either side for the polynomials of the first and last steps.
    void Build(TBody body, bool heliocentric, double start, double step, int days, int sample) {
        Body = body;
        Start = start;
        Step = step;
        const int samples = days / sample + 3;
        std::vector<double> longitude(static_cast<std::size_t>(samples)), speed(longitude.size());
        for (int i = 0; i < samples; ++i) {
            const TBodyPosition p = BodyPosition(body, start + sample * (i - 1), heliocentric);
            longitude[static_cast<std::size_t>(i)] = p.Longitude;
            speed[static_cast<std::size_t>(i)] = p.Speed * sample;  // per sample step
        }
        Unwrap(longitude);
        const auto perSample = static_cast<int>(std::lround(sample / step));
        const std::size_t nodes = static_cast<std::size_t>(days / sample * perSample) + 1;
        Longitude.resize(nodes);
        Speed.resize(nodes);
        for (int k = 0; k + 3 < samples; ++k) {
            const TOsculating piece(&longitude[static_cast<std::size_t>(k)], &speed[static_cast<std::size_t>(k)]);
            for (int r = 0; r < perSample; ++r) {
                double value, slope;
                piece.At(static_cast<double>(r) / perSample, value, slope);
                const auto n = static_cast<std::size_t>(k * perSample + r);
                Longitude[n] = value;
                Speed[n] = slope / sample;
            }
        }
        // The last node is a sample itself.
        Longitude.back() = longitude[static_cast<std::size_t>(samples - 2)];
        Speed.back() = speed[static_cast<std::size_t>(samples - 2)] / sample;
    }
};

// A cubic piece over s in [0, 1]: value a + b s + c s^2 + e s^3, from the
// values and the derivatives (per day) at its ends over h days.
struct TCubic {
    double A, B, C, E;
    TCubic(double v0, double v1, double d0, double d1, double h)
        : A(v0), B(h * d0), C(3 * (v1 - v0) - h * (2 * d0 + d1)), E(2 * (v0 - v1) + h * (d0 + d1)) {}
    double Value(double s) const { return A + s * (B + s * (C + s * E)); }
    double Slope(double s) const { return B + s * (2 * C + s * 3 * E); }  // per unit of s

    // The turning points inside (0, 1), in order.
    int Turns(double out[2]) const {
        const double qa = 3 * E, qb = 2 * C, qc = B;
        int n = 0;
        auto keep = [&](double s) {
            if (s > 0 && s < 1) out[n++] = s;
        };
        if (std::fabs(qa) < 1e-300) {
            if (qb != 0) keep(-qc / qb);
        } else {
            const double disc = qb * qb - 4 * qa * qc;
            if (disc > 0) {
                const double q = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
                const double r1 = q / qa, r2 = q != 0 ? qc / q : r1;
                keep(std::min(r1, r2));
                if (r2 != r1) keep(std::max(r1, r2));
            }
        }
        if (n == 2 && out[0] > out[1]) std::swap(out[0], out[1]);
        return n;
    }

    // The s in [lo, hi], where the piece is monotone, at which it equals
    // level (which lies between its values at the ends).
    double Solve(double level, double lo, double hi) const {
        double flo = Value(lo) - level;
        double s = lo;
        for (int i = 0; i < 100 && hi - lo > 1e-13; ++i) {
            const double slope = Slope(s);
            double next = slope != 0 ? s - (Value(s) - level) / slope : lo + 0.5 * (hi - lo);
            if (!(next > lo && next < hi)) next = lo + 0.5 * (hi - lo);
            const double f = Value(next) - level;
            if (f == 0) return next;
            if ((f < 0) == (flo < 0)) {
                lo = next;
                flo = f;
            } else {
                hi = next;
            }
            if (std::fabs(next - s) < 1e-13) return next;
            s = next;
        }
        return s;
    }
};

// Calls found(s, level, rising) for every level + 360 k that a piece crosses
// in (0, 1], a crossing counted where the piece reaches the level: rising
// when it reaches it from below. A level touched at a turning point is one
// crossing.
template <class TFound>
void PieceCrossings(const TCubic& piece, const std::vector<double>& levels, TFound&& found) {
    double bounds[4] = {0, 0, 0, 1};
    double turns[2];
    const int n = piece.Turns(turns);
    for (int i = 0; i < n; ++i) bounds[1 + i] = turns[i];
    bounds[1 + n] = 1;
    for (int k = 0; k <= n; ++k) {
        const double lo = bounds[k], hi = bounds[k + 1];
        const double va = piece.Value(lo), vb = piece.Value(hi);
        if (va == vb) continue;
        const bool rising = vb > va;
        for (const double level : levels) {
            // The levels level + 360 m in (va, vb] rising, in [vb, va) falling.
            const double first = rising ? std::floor((va - level) / 360) + 1 : std::ceil((vb - level) / 360);
            const double last = rising ? std::floor((vb - level) / 360) : std::ceil((va - level) / 360) - 1;
            for (double m = first; m <= last; ++m) {
                const double target = level + 360 * m;
                found(piece.Solve(target, lo, hi), level, rising);
            }
        }
    }
}

// The ephemeris's speed crosses zero between a and b (speeds sa and sb of
// opposite signs): the root by the Illinois form of the false position.
double StationTime(TBody body, bool heliocentric, double a, double b, double sa, double sb) {
    int side = 0;
    double t = a;
    for (int i = 0; i < 100 && b - a > 1e-8; ++i) {
        t = (a * sb - b * sa) / (sb - sa);
        if (!(t > a && t < b)) t = 0.5 * (a + b);
        const double st = BodyPosition(body, t, heliocentric).Speed;
        if (st == 0) return t;
        if ((st > 0) == (sb > 0)) {
            b = t;
            sb = st;
            if (side == -1) sa *= 0.5;
            side = -1;
        } else {
            a = t;
            sa = st;
            if (side == 1) sb *= 0.5;
            side = 1;
        }
    }
    return t;
}

// The value and the speed of a track at any instant of its span.
struct TTrackPoint {
    double Longitude, Speed;
};
TTrackPoint TrackAt(const TTrack& track, double t) {
    const double x = (t - track.Start) / track.Step;
    const auto last = static_cast<double>(track.Longitude.size() - 2);
    const double i = std::clamp(std::floor(x), 0.0, last);
    const auto k = static_cast<std::size_t>(i);
    const TCubic piece(track.Longitude[k], track.Longitude[k + 1], track.Speed[k], track.Speed[k + 1], track.Step);
    const double s = x - i;
    return {piece.Value(s), piece.Slope(s) / track.Step};
}

TAstroDirection MotionDirection(double speed) {
    return speed < 0 ? TAstroDirection::Retrograde : TAstroDirection::Direct;
}

int SignAfter(double longitude, double speed) {
    return static_cast<int>(Wrap360(longitude + (speed < 0 ? -1e-6 : 1e-6)) / 30) % 12;
}

bool Has(const std::vector<TAstroKind>& kinds, TAstroKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The query with its defaults filled in.
struct TResolvedQuery {
    std::vector<TAstroKind> Kinds;
    std::vector<TBody> Bodies;
    std::vector<double> IngressLevels, AspectAngles, LunationLevels;
    bool Heliocentric = false;
};

TResolvedQuery Resolve(const TAstroQuery& query) {
    CheckAstroQuery(query);
    TResolvedQuery r;
    r.Heliocentric = query.Heliocentric;
    r.Kinds = query.Kinds;
    if (r.Kinds.empty())
        r.Kinds = query.Heliocentric
                      ? std::vector{TAstroKind::Ingress, TAstroKind::Aspect, TAstroKind::Station}
                      : std::vector{TAstroKind::Ingress, TAstroKind::Aspect, TAstroKind::Station, TAstroKind::Lunation};
    for (int b = 0; b < kBodyCount; ++b) {
        const auto body = static_cast<TBody>(b);
        const bool listed = query.Bodies.empty()
                                ? (!query.Heliocentric || HasHeliocentricLongitude(body))
                                : std::find(query.Bodies.begin(), query.Bodies.end(), body) != query.Bodies.end();
        if (listed) r.Bodies.push_back(body);
    }
    // Lunations are the Moon's: listed when the bodies take in the Moon.
    if (std::find(r.Bodies.begin(), r.Bodies.end(), TBody::Moon) == r.Bodies.end())
        std::erase(r.Kinds, TAstroKind::Lunation);
    auto angles = [&](std::vector<double> defaults) {
        std::vector<double> a = query.Angles.empty() ? std::move(defaults) : query.Angles;
        std::sort(a.begin(), a.end());
        a.erase(std::unique(a.begin(), a.end()), a.end());
        return a;
    };
    r.IngressLevels = angles({0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
    r.AspectAngles = angles({0, 60, 90, 120, 180});
    r.LunationLevels = angles({0, 90, 180, 270});
    return r;
}

// Finds the events of one span of the grid: nodes start + i * step of each
// body over [start, start + kChunkDays].
class TChunkSearch {
public:
    TChunkSearch(const TResolvedQuery& query, double start) : q_(query), start_(start) {}

    std::vector<TAstroEvent> Run() {
        const bool lunations = Has(q_.Kinds, TAstroKind::Lunation);
        std::array<bool, kBodyCount> needed{};
        for (const TBody b : q_.Bodies) needed[static_cast<std::size_t>(b)] = true;
        if (lunations) needed[0] = needed[1] = true;
        for (int b = 0; b < kBodyCount; ++b) {
            if (!needed[static_cast<std::size_t>(b)]) continue;
            tracks_[static_cast<std::size_t>(b)].Build(static_cast<TBody>(b), q_.Heliocentric, start_,
                                                       0.5 * kStepHalves[static_cast<std::size_t>(b)], kChunkDays,
                                                       kSampleDays[static_cast<std::size_t>(b)]);
        }
        for (const TBody b : q_.Bodies) {
            if (Has(q_.Kinds, TAstroKind::Ingress)) Ingresses(b);
            if (Has(q_.Kinds, TAstroKind::Station) && b != TBody::Sun && b != TBody::Moon) Stations(b);
        }
        if (Has(q_.Kinds, TAstroKind::Aspect))
            for (std::size_t i = 0; i < q_.Bodies.size(); ++i)
                for (std::size_t j = i + 1; j < q_.Bodies.size(); ++j) Aspects(q_.Bodies[i], q_.Bodies[j]);
        if (lunations) Lunations();
        return std::move(events_);
    }

private:
    const TTrack& Track(TBody b) const { return tracks_[static_cast<std::size_t>(b)]; }

    void Ingresses(TBody body) {
        const TTrack& t = Track(body);
        for (std::size_t i = 0; i + 1 < t.Longitude.size(); ++i) {
            const TCubic piece(t.Longitude[i], t.Longitude[i + 1], t.Speed[i], t.Speed[i + 1], t.Step);
            PieceCrossings(piece, q_.IngressLevels, [&](double s, double level, bool rising) {
                TAstroEvent e;
                e.JulianDay = t.Start + t.Step * (static_cast<double>(i) + s);
                e.Kind = TAstroKind::Ingress;
                e.Body = body;
                e.Angle = level;
                e.Longitude = level;
                const double speed = rising ? 1 : -1;
                e.Sign = SignAfter(level, speed);
                e.Direction = MotionDirection(speed);
                events_.push_back(e);
            });
        }
    }

    void Stations(TBody body) {
        const TTrack& t = Track(body);
        for (std::size_t i = 0; i + 1 < t.Speed.size(); ++i) {
            const double s0 = t.Speed[i], s1 = t.Speed[i + 1];
            if ((s0 > 0) == (s1 > 0)) continue;
            const double a = t.Start + t.Step * static_cast<double>(i);
            TAstroEvent e;
            e.JulianDay = StationTime(body, q_.Heliocentric, a, a + t.Step, s0, s1);
            e.Kind = TAstroKind::Station;
            e.Body = body;
            e.Longitude = BodyPosition(body, e.JulianDay, q_.Heliocentric).Longitude;
            e.Direction = s1 > 0 ? TAstroDirection::Direct : TAstroDirection::Retrograde;
            e.Sign = SignAfter(e.Longitude, s1);
            events_.push_back(e);
        }
    }

    // Crossings of other's longitude less body's, on the finer of their grids.
    template <class TFound>
    void Differences(TBody body, TBody other, const std::vector<double>& levels, TFound&& found) {
        const TTrack& a = Track(body);
        const TTrack& b = Track(other);
        const int halves =
            std::min(kStepHalves[static_cast<std::size_t>(body)], kStepHalves[static_cast<std::size_t>(other)]);
        const double step = 0.5 * halves;
        const int nodes = 2 * kChunkDays / halves;
        auto at = [&](const TTrack& t, int m) {
            // Node m of the fine grid on the track's own: node k and the
            // fraction of its step, in whole numbers.
            const int ratio = kStepHalves[static_cast<std::size_t>(t.Body)] / halves;
            const auto k = static_cast<std::size_t>(m / ratio);
            const int rest = m % ratio;
            if (rest == 0) return TTrackPoint{t.Longitude[k], t.Speed[k]};
            const TCubic piece(t.Longitude[k], t.Longitude[k + 1], t.Speed[k], t.Speed[k + 1], t.Step);
            const double s = static_cast<double>(rest) / ratio;
            return TTrackPoint{piece.Value(s), piece.Slope(s) / t.Step};
        };
        TTrackPoint pa = at(a, 0), pb = at(b, 0);
        // The difference starts in [0, 360) and is unwrapped from there.
        const double offset = Wrap360(pb.Longitude - pa.Longitude) - (pb.Longitude - pa.Longitude);
        for (int m = 0; m < nodes; ++m) {
            const TTrackPoint na = at(a, m + 1), nb = at(b, m + 1);
            const TCubic piece(pb.Longitude - pa.Longitude + offset, nb.Longitude - na.Longitude + offset,
                               pb.Speed - pa.Speed, nb.Speed - na.Speed, step);
            PieceCrossings(piece, levels, [&](double s, double level, bool) {
                found(start_ + step * (m + s), level);
            });
            pa = na;
            pb = nb;
        }
    }

    void Aspects(TBody body, TBody other) {
        std::vector<double> levels;
        for (const double angle : q_.AspectAngles) {
            levels.push_back(angle);
            if (angle != 0 && angle != 180) levels.push_back(360 - angle);
        }
        Differences(body, other, levels, [&](double t, double level) {
            TAstroEvent e;
            e.JulianDay = t;
            e.Kind = TAstroKind::Aspect;
            e.Body = body;
            e.Other = other;
            e.Angle = level > 180 ? 360 - level : level;
            e.Direction = level == 0 || level == 180 ? TAstroDirection::None
                          : level < 180              ? TAstroDirection::Waxing
                                                     : TAstroDirection::Waning;
            const TTrackPoint p = TrackAt(Track(body), t);
            e.Longitude = Wrap360(p.Longitude);
            e.Sign = SignAfter(p.Longitude, p.Speed);
            events_.push_back(e);
        });
    }

    void Lunations() {
        Differences(TBody::Sun, TBody::Moon, q_.LunationLevels, [&](double t, double level) {
            TAstroEvent e;
            e.JulianDay = t;
            e.Kind = TAstroKind::Lunation;
            e.Body = TBody::Moon;
            e.Other = TBody::Sun;
            e.Angle = level;
            e.Direction = level == 0 || level == 180 ? TAstroDirection::None
                          : level < 180              ? TAstroDirection::Waxing
                                                     : TAstroDirection::Waning;
            const TTrackPoint p = TrackAt(Track(TBody::Moon), t);
            e.Longitude = Wrap360(p.Longitude);
            e.Sign = SignAfter(p.Longitude, p.Speed);
            events_.push_back(e);
        });
    }

    const TResolvedQuery& q_;
    double start_;
    std::array<TTrack, kBodyCount> tracks_;
    std::vector<TAstroEvent> events_;
};

bool EventBefore(const TAstroEvent& x, const TAstroEvent& y) {
    if (x.JulianDay != y.JulianDay) return x.JulianDay < y.JulianDay;
    if (x.Kind != y.Kind) return x.Kind < y.Kind;
    if (x.Body != y.Body) return x.Body < y.Body;
    return x.Angle.value_or(-1) < y.Angle.value_or(-1);
}

}  // namespace

std::string_view AstroKindName(TAstroKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::optional<TAstroKind> AstroKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return static_cast<TAstroKind>(i);
    return std::nullopt;
}

std::string_view AstroDirectionName(TAstroDirection direction) {
    return kDirectionNames[static_cast<std::size_t>(direction)];
}

void CheckAstroQuery(const TAstroQuery& query) {
    if (query.Heliocentric) {
        for (const TBody b : query.Bodies)
            if (!HasHeliocentricLongitude(b))
                throw EConvertError("the " + std::string(BodyName(b)) + " has no heliocentric longitude");
        if (Has(query.Kinds, TAstroKind::Lunation))
            throw EConvertError("a lunation is the Moon's elongation as seen from the Earth: not heliocentric");
    }
    for (const double a : query.Angles) {
        const bool aspect = Has(query.Kinds, TAstroKind::Aspect) || query.Kinds.empty();
        const bool circle = Has(query.Kinds, TAstroKind::Ingress) || Has(query.Kinds, TAstroKind::Lunation) ||
                            query.Kinds.empty();
        if (!std::isfinite(a) || a < 0 || (circle && a >= 360) || (aspect && a > 180))
            throw EConvertError("the angle " + SerialText(a) + " is out of range (" +
                                (aspect ? "an aspect's is 0 to 180" : "0 up to 360") + ")");
    }
}

std::vector<TAstroEvent> FindAstroEvents(const TAstroQuery& query, double from, double to) {
    const TResolvedQuery q = Resolve(query);
    if (!(to > from)) return {};
    // The spans lie at whole multiples of kChunkDays from Julian day 0, so
    // that an event is found on the same nodes whatever span is asked for;
    // an event at a span's first node belongs to the span before.
    double first = std::floor(from / kChunkDays) * kChunkDays;
    if (from <= first) first -= kChunkDays;
    if (first < kFirstEphemerisDay || to + kChunkDays > kLastEphemerisDay)
        throw EConvertError(kEphemerisSpanText);
    const auto chunks = static_cast<std::size_t>(std::ceil((to - first) / kChunkDays));
    std::vector<std::vector<TAstroEvent>> found(chunks);
    std::atomic<std::size_t> next{0}, total{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            for (std::size_t c; (c = next.fetch_add(1)) < chunks;) {
                const double start = first + static_cast<double>(c) * kChunkDays;
                found[c] = TChunkSearch(q, start).Run();
                std::erase_if(found[c], [&](const TAstroEvent& e) {
                    // A crossing exactly at a span's first node belongs to the span before.
                    return e.JulianDay < from || e.JulianDay >= to || (c > 0 && e.JulianDay <= start);
                });
                if ((total += found[c].size()) > kMaxAstroEvents)
                    throw EConvertError("more than 5,000,000 events: a shorter span or fewer bodies, kinds or angles");
            }
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            next = chunks;
        }
    };
    const std::size_t workers = std::min<std::size_t>(chunks, std::max(1u, std::thread::hardware_concurrency()));
    {
        std::vector<std::jthread> pool;
        for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
    std::vector<TAstroEvent> events;
    events.reserve(total);
    for (auto& part : found) events.insert(events.end(), part.begin(), part.end());
    std::sort(events.begin(), events.end(), EventBefore);
    return events;
}

std::vector<double> MotionLines(TBody body, bool heliocentric, double start, double degrees, int32_t count,
                                bool backward) {
    if (heliocentric && !HasHeliocentricLongitude(body))
        throw EConvertError("the " + std::string(BodyName(body)) + " has no heliocentric longitude");
    if (!(degrees > 0) || !std::isfinite(degrees)) throw EConvertError("the degrees must be above 0");
    if (!(start >= kFirstEphemerisDay && start <= kLastEphemerisDay))
        throw EConvertError(kEphemerisSpanText);
    // Lines the body cannot reach within the ephemeris, at three times its
    // mean motion, are refused before any is computed.
    const double mean = (heliocentric ? kMeanHelioMotion : kMeanMotion)[static_cast<std::size_t>(body)];
    const double room = backward ? start - kFirstEphemerisDay : kLastEphemerisDay - start;
    if (static_cast<double>(count) * degrees > 3 * mean * room)
        throw EConvertError(std::string("the lines run beyond the ephemeris: ") + kEphemerisSpanText);

    const double direction = backward ? -1 : 1;
    const double step = StepDays(body);
    std::vector<double> lines;
    lines.reserve(static_cast<std::size_t>(count));
    // The net motion away from the start, along s = days from it: its value
    // and its rate at each node (going back in time, motion back in
    // longitude counts forward).
    const TBodyPosition origin = BodyPosition(body, start, heliocentric);
    double longitude = origin.Longitude, net = 0, rate = origin.Speed;
    double next = degrees;
    for (int64_t node = 0; lines.size() < static_cast<std::size_t>(count); ++node) {
        const double t = start + direction * step * static_cast<double>(node + 1);
        const TBodyPosition p = BodyPosition(body, t, heliocentric);
        const double moved = direction * WrapHalf(p.Longitude - longitude);
        const TCubic piece(net, net + moved, rate, p.Speed, step);
        // The first time each level is reached: only on a rising part, and
        // the levels in order.
        double turns[2];
        const int n = piece.Turns(turns);
        double lo = 0;
        for (int k = 0; k <= n && lines.size() < static_cast<std::size_t>(count); ++k) {
            const double hi = k < n ? turns[k] : 1;
            while (lines.size() < static_cast<std::size_t>(count) && piece.Value(lo) < next && piece.Value(hi) >= next) {
                const double s = piece.Solve(next, lo, hi);
                lines.push_back(start + direction * step * (static_cast<double>(node) + s));
                next += degrees;
            }
            lo = hi;
        }
        longitude = p.Longitude;
        net += moved;
        rate = p.Speed;
    }
    return lines;
}

}  // namespace horavant
