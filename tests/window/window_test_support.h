#pragma once
// What the window tests share: a hand-driven repeat timer and a catcher for
// the real error box.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <vector>

#include "spin_button.h"

namespace horavant::test {

// A repeat timer on a clock that moves only when the test says so.
class TManualRepeatTimer : public TRepeatTimer {
public:
    void Arm(int milliseconds, std::function<void()> tick) override {
        due_ = now_ + milliseconds;
        tick_ = std::move(tick);
        intervals.push_back(milliseconds);
    }
    void Disarm() override { due_ = -1; }
    bool Armed() const override { return due_ >= 0; }

    // Moves the clock to the given time, running every tick due on the way.
    void AdvanceTo(int time) {
        while (due_ >= 0 && due_ <= time) {
            now_ = due_;
            due_ = -1;
            auto tick = tick_;
            tick();
        }
        now_ = time;
    }
    int Now() const { return now_; }

    std::vector<int> intervals;  // every delay asked for, in order

private:
    int now_ = 0;
    int due_ = -1;
    std::function<void()> tick_;
};

// Watches for the application's modal message box while an action runs,
// records what it shows and presses its OK button.
struct TShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool hadParent = false;
    Qt::WindowModality modality = Qt::NonModal;
    QSize size;  // the box's size as shown
};

inline std::vector<TShownBox> CatchErrorBoxes(const std::function<void()>& action) {
    std::vector<TShownBox> shown;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        TShownBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.buttons = box->standardButtons();
        s.hadParent = box->parentWidget() != nullptr;
        s.modality = box->windowModality();
        s.size = box->frameGeometry().size();
        shown.push_back(s);
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    });
    poll.start();
    action();
    poll.stop();
    return shown;
}

}  // namespace horavant::test
