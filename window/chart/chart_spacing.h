#pragma once
// Where a date lies along the chart's horizontal axis. Time spacing puts a
// date at its serial value (every day, weekends included, one unit wide);
// sessions spacing puts each trading session one unit after the one before,
// so closed days take no room.
#include <memory>
#include <optional>
#include <vector>

#include "base/serial_date.h"
#include "sessions/calendars.h"

namespace horavant::chart {

class TChartSpacing {
public:
    virtual ~TChartSpacing() = default;
    // The axis position of a date-time.
    virtual double X(TSerialDateTime value) const = 0;
    // The date-time at an axis position (the inverse of X where X is one to
    // one; for sessions, the session whose unit holds x).
    virtual TSerialDateTime DateAt(double x) const = 0;
    virtual bool CountsSessions() const { return false; }
    // The place of a whole day as such (a scored day, a cluster's peak):
    // its middle where the time of day takes room within a session.
    virtual double DayX(TSerialDateTime day) const { return X(day); }
};

class TTimeSpacing : public TChartSpacing {
public:
    double X(TSerialDateTime value) const override { return value; }
    TSerialDateTime DateAt(double x) const override { return x; }
};

// The hours a session's unit spans, as fractions of a day from midnight:
// for intraday prices, those of their bars.
struct TSessionHours {
    double Open = 0, Close = 1;
    bool operator==(const TSessionHours&) const = default;
};

// The hours of intraday bars (oldest first): from the earliest time of day
// to the latest, with the last bar's own length; nothing for daily bars
// (every one at midnight).
std::optional<TSessionHours> SessionHoursOf(const std::vector<TSerialDateTime>& times);

// Sessions of a trading calendar, session n of the axis being the n-th after
// an origin session. A closed day lies half way between the sessions around
// it. Without hours the time of day takes no room; with them, session n
// spans n - 0.5 to n + 0.5 from its open to its close (a time outside them
// at its edge), so intraday bars stand side by side and the nights take no
// room.
class TSessionSpacing : public TChartSpacing {
public:
    explicit TSessionSpacing(TTradingCalendar calendar, TSerialDay near = 45000,
                             std::optional<TSessionHours> hours = std::nullopt);
    double X(TSerialDateTime value) const override;
    TSerialDateTime DateAt(double x) const override;
    bool CountsSessions() const override { return true; }
    double DayX(TSerialDateTime day) const override;
    const TTradingCalendar& Calendar() const { return calendar_; }
    const std::optional<TSessionHours>& Hours() const { return hours_; }

private:
    TTradingCalendar calendar_;
    std::optional<TSessionHours> hours_;
    TSerialDay origin_;
    int64_t originRank_;
};

}  // namespace horavant::chart
