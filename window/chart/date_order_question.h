#pragma once
// A price file whose dates such as 03/04/2024 read day first or month first,
// with nothing in the file (its values, the rows' spacing, their weekdays)
// to settle which: the trader is asked which the file writes, shown its
// first such date read each way, and the file is read again in that order.
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

#include "prices/prices.h"

class QWidget;

namespace horavant::chart {

class TChartDialogs;

// What the trader is asked about: the file and its first ambiguous date.
struct TDateOrderQuestion {
    QString FileName;
    QString Sample;  // as written, e.g. "03/04/2024"
    std::size_t Line = 0;
    TSerialDay DayFirst = 0, MonthFirst = 0;  // the sample read each way
};

// Runs read without an order; when the file cannot settle its own, asks
// through dialogs, once, and runs read again in the order answered. Nothing
// is read again when the trader cancels. Every other fault passes on.
void ReadAskingDateOrder(TChartDialogs& dialogs, QWidget* parent, const QString& fileName,
                         const std::function<void(TDayMonthOrder)>& read);

// Qt's question: day first, month first, or nothing when cancelled.
std::optional<TDayMonthOrder> AskDateOrder(QWidget* parent, const TDateOrderQuestion& question);

// A day as the question shows it, e.g. "3 April 2024".
QString QuestionDayText(TSerialDay day);

}  // namespace horavant::chart
