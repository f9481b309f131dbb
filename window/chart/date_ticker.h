#pragma once
// The chart's date axis: ticks on whole days, Mondays, first days of months
// or of years, whichever step gives about the asked number of ticks, labelled
// under the regional settings ("mmm d", "mmm yyyy" or "yyyy").
#include <qcustomplot.h>

#include <memory>

#include "chart_spacing.h"

namespace horavant::chart {

class TDateTicker : public QCPAxisTicker {
public:
    explicit TDateTicker(std::shared_ptr<const TChartSpacing> spacing) : spacing_(std::move(spacing)) {}
    void SetSpacing(std::shared_ptr<const TChartSpacing> spacing) { spacing_ = std::move(spacing); }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    std::shared_ptr<const TChartSpacing> spacing_;
};

}  // namespace horavant::chart
