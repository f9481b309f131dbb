#pragma once
// Where a date lies along the chart's horizontal axis. Time spacing puts a
// date at its serial value (every day, weekends included, one unit wide);
// sessions spacing puts each trading session one unit after the one before,
// so closed days take no room.
#include <memory>

#include "calendars.h"
#include "serial_date.h"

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
};

class TTimeSpacing : public TChartSpacing {
public:
    double X(TSerialDateTime value) const override { return value; }
    TSerialDateTime DateAt(double x) const override { return x; }
};

// Sessions of a trading calendar, session n of the axis being the n-th after
// an origin session. A closed day lies half way between the sessions around
// it; the time of day takes no room.
class TSessionSpacing : public TChartSpacing {
public:
    explicit TSessionSpacing(TTradingCalendar calendar, TSerialDay near = 45000);
    double X(TSerialDateTime value) const override;
    TSerialDateTime DateAt(double x) const override;
    bool CountsSessions() const override { return true; }
    const TTradingCalendar& Calendar() const { return calendar_; }

private:
    TTradingCalendar calendar_;
    TSerialDay origin_;
    int64_t originRank_;
};

}  // namespace horavant::chart
