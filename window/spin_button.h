#pragma once
// A pair of arrow buttons, one above the other, that raise an event on a
// click and repeat it while held. It never takes the keyboard focus.
#include <QEvent>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace horavant {

// The timer behind the repetition: armed for one tick at a time, so that the
// first delay and the later interval can differ. Tests put a hand-driven
// clock in its place.
class TRepeatTimer {
public:
    virtual ~TRepeatTimer() = default;
    virtual void Arm(int milliseconds, std::function<void()> tick) = 0;
    virtual void Disarm() = 0;
    virtual bool Armed() const = 0;
};

// The repeat timer on the event loop's own timers.
std::unique_ptr<TRepeatTimer> MakeEventLoopRepeatTimer();

// Sent to the widget that holds the mouse when an error is shown: it drops
// whatever mode the press started.
inline const QEvent::Type kCancelModeEvent = static_cast<QEvent::Type>(QEvent::User + 1);

class TSpinButton : public QWidget {
    Q_OBJECT

public:
    enum class Half { None, Up, Down };

    static constexpr int kFirstRepeatDelay = 400;  // ms from the press
    static constexpr int kRepeatInterval = 100;    // ms between repetitions

    explicit TSpinButton(QWidget* parent = nullptr);
    ~TSpinButton() override;

    void SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer);

    // Raises a half's event once, as a click on it does: the increment and
    // decrement actions that screen readers offer.
    void Step(Half half) { Raise(half); }

    // Ends a press without raising an event: the half is shown raised, the
    // repetition stops and the mouse is released.
    void CancelMode();

    Half PressedHalf() const { return pressed_; }
    bool ShownPressed() const { return pressed_ != Half::None && pointerOnHalf_; }
    // The half a point of the widget belongs to; the lower half lies above
    // the upper one where they overlap.
    Half HalfAt(QPoint point) const;
    int UpperHeight() const { return height() / 2; }

    QSize sizeHint() const override { return QSize(20, 20); }

signals:
    void UpClick();
    void DownClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Raise(Half half);
    void Tick();
    void PaintHalf(QPainter& painter, const QRect& rect, bool up, bool sunken);

    std::unique_ptr<TRepeatTimer> timer_;
    Half pressed_ = Half::None;
    bool pointerOnHalf_ = false;
};

}  // namespace horavant
