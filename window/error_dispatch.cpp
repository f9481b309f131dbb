#include "error_dispatch.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "base/extended.h"
#include "spin_button.h"

namespace horavant {
namespace {
QString& Title() {
    static QString title;
    return title;
}

void CancelMouseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        QEvent cancel(kCancelModeEvent);
        QCoreApplication::sendEvent(grabber, &cancel);
        if (QWidget::mouseGrabber() == grabber) grabber->releaseMouse();
    }
}
// The line breaks of a quoted text shown as one mark each, so that text
// pasted with many lines keeps the box a few lines tall at any scale.
QString OnOneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QChar(0x21B5));
    text.replace(QLatin1Char('\r'), QChar(0x21B5));
    text.replace(QLatin1Char('\n'), QChar(0x21B5));
    return text;
}

// Where a character may be cut without splitting a surrogate pair.
qsizetype CutPoint(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() ? at + 1 : at;
}
}  // namespace

QString ErrorBoxShownText(const std::string& message) {
    QString text = QString::fromStdString(ErrorBoxText(message));
    // The quoted text runs from the first quote mark to the last one of the
    // same kind: the messages quote the user's text once, and whatever the
    // text itself holds lies between.
    qsizetype open = -1;
    qsizetype close = -1;
    for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"')}) {
        const qsizetype first = text.indexOf(quote);
        const qsizetype last = text.lastIndexOf(quote);
        if (first >= 0 && last > first && (open < 0 || first < open)) {
            open = first;
            close = last;
        }
    }
    if (open < 0) return text;
    const QString quoted = text.mid(open + 1, close - open - 1);
    const qsizetype characters = quoted.toUcs4().size();
    if (characters <= kQuotedTextShown) return text.left(open + 1) + OnOneLine(quoted) + text.mid(close);
    const qsizetype head = CutPoint(quoted, kQuotedTextShown / 2);
    const qsizetype tail = CutPoint(quoted, quoted.size() - kQuotedTextShown / 2);
    return text.left(open + 1) + OnOneLine(quoted.left(head)) + QChar(0x2026) + OnOneLine(quoted.mid(tail)) +
           text.mid(close) +
           QStringLiteral("\n\n(The quoted text is %1 characters long; its middle is left out here.)")
               .arg(characters);
}

void SetApplicationTitle(QString title) { Title() = std::move(title); }
const QString& ApplicationTitle() { return Title(); }

void ShowError(const std::string& message) {
    ResetFloatingPointEnvironment();
    CancelMouseCapture();
    // No parent: the box belongs to the application, not to the window, and
    // blocks every window of the program while it is shown.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxShownText(message), QMessageBox::Ok);
    box.setObjectName("ErrorBox");
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The window that was active before the box is active again, with the
    // focus where it was.
    if (active && active->isVisible()) {
        active->activateWindow();
        if (focus && focus->window() == active) focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

}  // namespace horavant
