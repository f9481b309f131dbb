#pragma once
// The calculator's one window.
#include <QScrollArea>

#include <optional>
#include <string>
#include <vector>

#include "base/serial_date.h"
#include "cycle_list_model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;

namespace horavant {

class TButton;
class TSpinButton;

// The window's caption: publisher, 16 spaces, the program's name, 14 spaces,
// the publisher's web address.
QString Form1Caption();

// The help text, line by line (21 lines).
const std::vector<std::string>& HelpLines();

// The window's outer rectangle: the designed one where it fits the screen's
// available area, else moved into it and, where it is larger, shrunk to it
// (the client area then scrolls).
QRect FitOuterRectInto(const QRect& designed, const QRect& available);

// The text the Diff first date starts with: 24 March 2000 written under the
// regional formats ("3/24/2000" under the United States settings).
std::string DiffFirstDateText();

class TForm1 : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kLeft = 185;
    static constexpr int kTop = 108;
    static constexpr int kOuterWidth = 870;
    static constexpr int kOuterHeight = 640;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in the order the window declares them.
    TButton* Button1;
    TButton* Button2;
    QLineEdit* Edit1;
    QListView* ListBox1;
    QLineEdit* Edit2;
    QLabel* Label1;
    QLabel* Label2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QLineEdit* Edit3;
    QCheckBox* CheckBox1;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    TButton* Button3;
    QLabel* Label3;
    QListView* ListBox2;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    TSpinButton* SpinButton1;
    TButton* Button4;
    QLineEdit* Edit4;
    QLabel* Label4;
    QLineEdit* Edit5;
    QLabel* Label5;
    QLineEdit* Edit8;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QLabel* Label6;
    TButton* Button5;
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox4;
    QLineEdit* Edit9;
    QCheckBox* CheckBox5;

    // The lines behind the two list boxes; ListBox1's keep the cycle and
    // the value of each line, for export.
    TCycleListModel* ListBox1Lines() const { return lines1_; }
    TIntervalListModel* ListBox2Lines() const { return lines2_; }

    // The client area that holds the controls and scrolls by itself: its
    // size runs to the farthest right and bottom edges of the visible
    // controls, and the scroll bars show when it does not fit.
    QWidget* ClientArea() const { return client_; }
    QScrollBar* HorizontalScrollBar() const { return horizontalScrollBar(); }
    QScrollBar* VerticalScrollBar() const { return verticalScrollBar(); }
    // The farthest right and bottom edges of the visible controls.
    QSize ScrollRange() const;

    bool Activated() const { return activated_; }

    // The last result of Add or Subtract Time: the text put into Edit8 and
    // the value it was made from (for export; Edit8 may be typed over).
    struct TShiftResult {
        std::string text;
        TSerialDateTime value;
    };
    const std::optional<TShiftResult>& ShiftResult() const { return shiftResult_; }

public slots:
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    // The end date moved a day (step +1 or -1), then the Diff.
    void SpinButton1Step(int step);
    void Button4Click();
    void Button5Click();
    // A Run from another window (the chart's "Use as Start"): the start box
    // takes startText, then Run, with its errors shown as a press of Run shows them.
    void RunFrom(const QString& startText);

protected:
    bool event(QEvent* event) override;
    // Tab and Shift+Tab: the controls in tab order, a radio group once, on
    // its checked button.
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void FitClientArea();
    void ScrollInView(QWidget* widget);
    bool TakesTab(QWidget* control) const;
    // The arrow keys on a radio button: the previous or next one of its
    // group, wrapping at the ends, checked.
    void MoveInRadioGroup(QRadioButton* from, int step);
    void FitOuterSize();
    // The designed outer rectangle fitted into the available area of the
    // screen the window opens on.
    QRect OuterRect() const;
    // Runs a handler through the error dispatch, the list lines shown
    // whether or not it fails; then output, when given, describes what it
    // shows to screen readers.
    template <typename Handler>
    void Handle(Handler handler, QWidget* output = nullptr);
    // Sets the result control's accessible description to what it now shows
    // ("25 cycles, last 1/18/2027") and announces the change.
    void DescribeResult(QWidget* output);

    TCycleListModel* lines1_ = nullptr;
    TIntervalListModel* lines2_ = nullptr;
    QWidget* client_ = nullptr;
    std::vector<QWidget*> tabOrder_;
    bool activated_ = false;
    bool outerSizeFitted_ = false;
    std::optional<TShiftResult> shiftResult_;
};

}  // namespace horavant
