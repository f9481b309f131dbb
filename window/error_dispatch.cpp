#include "error_dispatch.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "extended.h"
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
}  // namespace

void SetApplicationTitle(QString title) { Title() = std::move(title); }
const QString& ApplicationTitle() { return Title(); }

void ShowError(const std::string& message) {
    ResetFloatingPointEnvironment();
    CancelMouseCapture();
    // No parent: the box belongs to the application, not to the window, and
    // blocks every window of the program while it is shown.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QString::fromStdString(ErrorBoxText(message)),
                    QMessageBox::Ok);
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
