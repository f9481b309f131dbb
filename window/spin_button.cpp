#include "spin_button.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace horavant {
namespace {

class TEventLoopRepeatTimer : public TRepeatTimer {
public:
    TEventLoopRepeatTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (tick_) tick_();
        });
    }
    void Arm(int milliseconds, std::function<void()> tick) override {
        tick_ = std::move(tick);
        timer_.start(milliseconds);
    }
    void Disarm() override { timer_.stop(); }
    bool Armed() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

// The arrow picture: 9 x 6 pixels, a black triangle 7 wide at its base and
// 4 rows high, centred, on a transparent background.
QPixmap ArrowPicture(bool up) {
    QImage image(9, 6, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row) {
        const int halfWidth = up ? row : 3 - row;  // widths 1, 3, 5, 7
        const int y = 1 + row;
        for (int x = 4 - halfWidth; x <= 4 + halfWidth; ++x) image.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
    return QPixmap::fromImage(image);
}

// What screen readers see: a spin button whose increment and decrement
// actions raise the upper and the lower half's event. It offers no focus
// action, since it never takes the focus.
class TSpinButtonAccessible : public QAccessibleWidget {
public:
    explicit TSpinButtonAccessible(TSpinButton* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& action) override {
        auto* spin = static_cast<TSpinButton*>(widget());
        if (action == QAccessibleActionInterface::increaseAction()) spin->Step(TSpinButton::Half::Up);
        else if (action == QAccessibleActionInterface::decreaseAction()) spin->Step(TSpinButton::Half::Down);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* SpinButtonAccessible(const QString&, QObject* object) {
    auto* spin = qobject_cast<TSpinButton*>(object);
    return spin ? new TSpinButtonAccessible(spin) : nullptr;
}

}  // namespace

std::unique_ptr<TRepeatTimer> MakeEventLoopRepeatTimer() { return std::make_unique<TEventLoopRepeatTimer>(); }

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent), timer_(MakeEventLoopRepeatTimer()) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(SpinButtonAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
}

TSpinButton::~TSpinButton() = default;

void TSpinButton::SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer) {
    if (timer_) timer_->Disarm();
    timer_ = std::move(timer);
}

TSpinButton::Half TSpinButton::HalfAt(QPoint point) const {
    if (!rect().contains(point)) return Half::None;
    return point.y() >= UpperHeight() - 1 ? Half::Down : Half::Up;
}

void TSpinButton::CancelMode() {
    timer_->Disarm();
    const bool wasPressed = pressed_ != Half::None;
    pressed_ = Half::None;
    pointerOnHalf_ = false;
    if (QWidget::mouseGrabber() == this) releaseMouse();
    if (wasPressed) update();
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ != Half::None) {
        event->ignore();
        return;
    }
    const Half half = HalfAt(event->position().toPoint());
    if (half == Half::None) return;
    pressed_ = half;
    pointerOnHalf_ = true;
    grabMouse();
    timer_->Arm(kFirstRepeatDelay, [this] { Tick(); });
    update();
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ == Half::None) return;
    const bool on = HalfAt(event->position().toPoint()) == pressed_;
    if (on != pointerOnHalf_) {
        pointerOnHalf_ = on;
        update();
    }
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ == Half::None) return;
    const Half half = pressed_;
    const bool over = HalfAt(event->position().toPoint()) == half;
    CancelMode();
    if (over) Raise(half);
}

void TSpinButton::Tick() {
    if (pressed_ == Half::None) return;
    // Armed again before the event runs, so that an event that fails (and
    // cancels the mode) leaves the timer stopped.
    timer_->Arm(kRepeatInterval, [this] { Tick(); });
    if (pointerOnHalf_) Raise(pressed_);
}

void TSpinButton::Raise(Half half) {
    if (half == Half::Up)
        emit UpClick();
    else if (half == Half::Down)
        emit DownClick();
}

bool TSpinButton::event(QEvent* event) {
    if (event->type() == kCancelModeEvent) {
        CancelMode();
        return true;
    }
    if (event->type() == QEvent::Hide || event->type() == QEvent::EnabledChange) {
        CancelMode();
    }
    return QWidget::event(event);
}

void TSpinButton::PaintHalf(QPainter& painter, const QRect& rect, bool up, bool sunken) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect;
    option.state |= QStyle::State_Enabled;
    option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    static const QPixmap upArrow = ArrowPicture(true);
    static const QPixmap downArrow = ArrowPicture(false);
    const QPixmap& arrow = up ? upArrow : downArrow;
    QPoint at(rect.left() + (rect.width() - arrow.width()) / 2, rect.top() + (rect.height() - arrow.height()) / 2);
    if (sunken) at += QPoint(1, 1);
    painter.drawPixmap(at, arrow);
}

void TSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int upper = UpperHeight();
    const QRect upRect(0, 0, width(), upper);
    const QRect downRect(0, upper - 1, width(), height() - upper + 1);
    PaintHalf(painter, upRect, true, ShownPressed() && pressed_ == Half::Up);
    PaintHalf(painter, downRect, false, ShownPressed() && pressed_ == Half::Down);
}

}  // namespace horavant
