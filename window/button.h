#pragma once
#include <QKeyEvent>
#include <QPushButton>

namespace horavant {

// A push button pressed by a left click, or by Space, Enter or Return while it
// has the focus. It is never a default button.
class TButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace horavant
