#include "date_order_question.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "chart_dialogs.h"

namespace horavant::chart {

QString QuestionDayText(TSerialDay day) {
    // Month names, not numbers: the point is to tell the two readings apart.
    return QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("d MMMM yyyy"));
}

void ReadAskingDateOrder(TChartDialogs& dialogs, QWidget* parent, const QString& fileName,
                         const std::function<void(TDayMonthOrder)>& read) {
    TDateOrderQuestion question;
    try {
        read(TDayMonthOrder::NotNeeded);
        return;
    } catch (const EDateOrderUnsettled& e) {
        // The price file's own name: a study that names it may be what was opened.
        const QString asked = e.FileName().empty() ? fileName : QFile::decodeName(e.FileName().c_str());
        question = {QFileInfo(asked).fileName(), QString::fromStdString(e.Sample()), e.Line(), e.DayFirst(),
                    e.MonthFirst()};
    }
    const std::optional<TDayMonthOrder> order = dialogs.DateOrder(parent, question);
    if (order) read(*order);
}

std::optional<TDayMonthOrder> AskDateOrder(QWidget* parent, const TDateOrderQuestion& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Day or Month First"),
                    QStringLiteral("%1 writes dates such as %2 (line %3) that read either way, and nothing in the "
                                   "file settles which. Which does the file put first?")
                        .arg(question.FileName, question.Sample)
                        .arg(question.Line),
                    QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("The study made for these prices keeps the order as its \"dateOrder\"."));
    QPushButton* day =
        box.addButton(QStringLiteral("&Day first: %1").arg(QuestionDayText(question.DayFirst)), QMessageBox::AcceptRole);
    QPushButton* month = box.addButton(QStringLiteral("&Month first: %1").arg(QuestionDayText(question.MonthFirst)),
                                       QMessageBox::AcceptRole);
    box.setDefaultButton(day);
    box.exec();
    if (box.clickedButton() == day) return TDayMonthOrder::DayFirst;
    if (box.clickedButton() == month) return TDayMonthOrder::MonthFirst;
    return std::nullopt;
}

}  // namespace horavant::chart
