#pragma once
// The chart's date axis, from centuries down to seconds: ticks on whole
// seconds, minutes, hours, days, Mondays, first days of months or of years,
// whichever step gives about the asked number of ticks with labels that do
// not touch. Labels are written under the regional settings through the
// core's pattern writer: times by the short (or, for seconds, the long) time
// pattern, with the date on a second line at the first tick of each day;
// days by the short date pattern; months by the month's abbreviation and
// the year; years as the year. On sessions spacing a tick is a session's
// date, so the boundary between two sessions is labelled by the date.
#include <qcustomplot.h>

#include <functional>
#include <memory>

#include "chart_spacing.h"

namespace horavant::chart {

class TDateTicker : public QCPAxisTicker {
public:
    explicit TDateTicker(std::shared_ptr<const TChartSpacing> spacing) : spacing_(std::move(spacing)) {}
    void SetSpacing(std::shared_ptr<const TChartSpacing> spacing) { spacing_ = std::move(spacing); }

    // The axis the labels are drawn on: with it, a step whose labels would
    // touch each other is passed over for the next longer one.
    void SetAxis(QCPAxis* axis) { axis_ = axis; }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    std::shared_ptr<const TChartSpacing> spacing_;
    QCPAxis* axis_ = nullptr;
};

}  // namespace horavant::chart
