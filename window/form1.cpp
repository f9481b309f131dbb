#include "form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <limits>

#include "application.h"
#include "base/clock.h"
#include "button.h"
#include "choice_buttons.h"
#include "cycle_list_model.h"
#include "error_dispatch.h"
#include "form/handlers.h"
#include "line_list_model.h"
#include "results_export.h"
#include "spin_button.h"
#include "text/date_text.h"
#include "text/regional.h"

namespace horavant {
namespace {

constexpr const char* kPublisher = "Quillmere Chartworks";
constexpr const char* kWebAddress = "www.quillmere-chartworks.example";

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
// Replacing an edit box's text shows the text from its start, as an edit
// control does, so a long date shows its beginning.
void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    edit->setCursorPosition(0);
}

QFont WindowFont() {
    // The nearest sans-serif face of this machine to the designed bitmap
    // face, at the designed character height.
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo", "Nimbus Sans",
                      "Helvetica", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // The designed face is a little narrower than the common Arial-like
    // faces at the same height; condensed this much, every caption fits the
    // control it was laid out for.
    font.setStretch(96);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

QFont MemoFont() {
    QFont font;
    font.setFamilies({"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Helvetica", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    return font;
}

// Screen readers name a control with a caption by its caption (Qt does that
// by itself); edit boxes, lists and the help text get a name that says what
// they hold.
template <typename T, typename... Args>
T* Make(QWidget* parent, const char* name, QRect rect, Args&&... args) {
    T* control = new T(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(rect);
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect rect, const char* caption) {
    auto* label = Make<QLabel>(parent, name, rect, QString::fromLatin1(caption));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// An edit box takes any text, however long; spokenName says what it holds.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect rect, const char* text, const char* spokenName) {
    auto* edit = Make<QLineEdit>(parent, name, rect, QString::fromLatin1(text));
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAccessibleName(QString::fromLatin1(spokenName));
    return edit;
}

QListView* MakeListBox(QWidget* parent, const char* name, QRect rect, TLineListModel* lines, const char* spokenName) {
    auto* list = Make<QListView>(parent, name, rect);
    list->setAccessibleName(QString::fromLatin1(spokenName));
    list->setUniformItemSizes(true);
    list->setModel(lines);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setTextElideMode(Qt::ElideNone);
    list->setWordWrap(false);
    list->setFrameShape(QFrame::StyledPanel);
    list->setFrameShadow(QFrame::Sunken);
    return list;
}

}  // namespace

QString Form1Caption() {
    return QString::fromLatin1(kPublisher) + QString(16, QLatin1Char(' ')) + QStringLiteral("Horavant") +
           QString(14, QLatin1Char(' ')) + QString::fromLatin1(kWebAddress);
}

const std::vector<std::string>& HelpLines() {
    static const std::vector<std::string> lines = {
        "This program uses US standard computer dates i.e. dd/mm/yy or",
        "d/m/y or dd/mm/yyyy. ",
        "You can enter just a day dd/mm/yy or you can add hours, minutes, ",
        "and seconds by entering them after a 'space' after the date",
        "i.e. dd/mm/yy (space) HH:MM:SS or you can just enter",
        "3/24/2000 10 for 10am or 3/24/200 14 for 2pm.",
        "",
        "The 'Run\" key cycles a date for so many cycles of the time increment checked",
        "The \"Add or Subtract\" button takes the time increment button i.e. min, hour,",
        "days or months and adds or subtracts them.",
        "",
        "The 'Diff between two dates\" calculates all time periods between two dates.",
        "",
        "Things to do with this program:",
        "1) add intraday price square outs i.e. top at 1440 S&P squares every 1440 minutes, hours, days etc.",
        "2) create zero angles of so many points per day, or week or month from an origin point.",
        "3) square the range between high and lows in time.",
        "4) cycle backwards todays price ( i.e. 1440 S&P) to see if past dates were major highs or lows.",
        "5) cycle forward past history highs and lows to get future square outs.",
        "",
        "TO CLOSE THIS WINDOW HIT \"HELP\" BUTTON AGAIN",
    };
    return lines;
}

TForm1::TForm1(QWidget* parent) : QScrollArea(parent) {
    setObjectName("Form1");
    setAccessibleName(QStringLiteral("Horavant"));
    setWindowTitle(Form1Caption());
    setWindowIcon(QIcon(QStringLiteral(":/icons/io.github.horavant.Horavant.svg")));
    setFont(WindowFont());
    // clBtnFace: the window is painted in the system's button-face colour.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the controls take the focus, the window never
    client_ = new QWidget;
    client_->setObjectName("ClientArea");
    client_->setAutoFillBackground(true);

    lines1_ = new TCycleListModel(this);
    lines2_ = new TIntervalListModel(this);
    CreateControls();
    SetTabOrder();
    InstallResultsExport(*this);

    FitClientArea();
    setWidget(client_);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(8);
    }
    const QRect outer = OuterRect();
    move(outer.topLeft());
    resize(outer.size());
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    // Created in this order, which is also the stacking order: a later
    // control lies above an earlier one (Memo1 above the lists).
    Label1 = MakeLabel(client_, "Label1", {360, 8, 53, 13}, "# of Cycles");
    Label2 = MakeLabel(client_, "Label2", {144, 8, 171, 13}, "Format: DD/MM/YY, space HH:MM");
    Label3 = MakeLabel(client_, "Label3", {616, 16, 177, 13}, "Format: DD/MM/YY, space,  HH:MM");
    Label4 = MakeLabel(client_, "Label4", {88, 432, 48, 13}, "Start Date");
    Label5 = MakeLabel(client_, "Label5", {56, 464, 89, 13}, "Increment Amount:");
    Label6 = MakeLabel(client_, "Label6", {24, 448, 125, 13}, "(Use Time  buttons above)");
    Button1 = Make<TButton>(client_, "Button1", {64, 24, 75, 25}, QStringLiteral("Run"));
    Button2 = Make<TButton>(client_, "Button2", {64, 64, 75, 25}, QStringLiteral("End"));
    const std::string firstDate = DiffFirstDateText();
    Edit1 = MakeEdit(client_, "Edit1", {176, 24, 105, 21}, firstDate.c_str(), "Run start date");
    ListBox1 = MakeListBox(client_, "ListBox1", {328, 96, 209, 409}, lines1_, "Cycle list");
    Edit2 = MakeEdit(client_, "Edit2", {368, 24, 33, 21}, "25", "# of Cycles");
    RadioButton1 = Make<TRadioButton>(client_, "RadioButton1", {176, 56, 97, 17}, QStringLiteral("Count Forward"));
    RadioButton2 = Make<TRadioButton>(client_, "RadioButton2", {176, 80, 105, 17}, QStringLiteral("Count Backward"));
    GroupBox1 = Make<QGroupBox>(client_, "GroupBox1", {120, 128, 161, 161}, QStringLiteral("Time Increment"));
    RadioButton3 = Make<TRadioButton>(GroupBox1, "RadioButton3", {24, 16, 81, 17}, QStringLiteral("Minutes"));
    RadioButton4 = Make<TRadioButton>(GroupBox1, "RadioButton4", {24, 40, 57, 17}, QStringLiteral("Hours"));
    RadioButton5 = Make<TRadioButton>(GroupBox1, "RadioButton5", {24, 64, 57, 17}, QStringLiteral("Days"));
    RadioButton6 = Make<TRadioButton>(GroupBox1, "RadioButton6", {24, 88, 57, 17}, QStringLiteral("Weeks"));
    Edit3 = MakeEdit(GroupBox1, "Edit3", {80, 136, 57, 21}, OtherInitialText().c_str(), "Other days");
    RadioButton7 = Make<TRadioButton>(GroupBox1, "RadioButton7", {24, 112, 65, 17}, QStringLiteral("Months"));
    RadioButton8 = Make<TRadioButton>(GroupBox1, "RadioButton8", {24, 136, 49, 17}, QStringLiteral("Other"));
    CheckBox1 = Make<TCheckBox>(client_, "CheckBox1", {144, 296, 97, 17}, QStringLiteral("Natural Squares"));
    Edit6 = MakeEdit(client_, "Edit6", {632, 72, 121, 21}, firstDate.c_str(), "Diff first date");
    Edit7 = MakeEdit(client_, "Edit7", {632, 112, 121, 21}, "Edit7", "Diff second date");
    Button3 = Make<TButton>(client_, "Button3", {632, 32, 129, 25}, QStringLiteral("Diff Between Two dates"));
    ListBox2 = MakeListBox(client_, "ListBox2", {632, 152, 121, 225}, lines2_, "Diff list");
    SpinButton1 = Make<TSpinButton>(client_, "SpinButton1", {768, 104, 28, 41});
    SpinButton1->setAccessibleName(QStringLiteral("Step Diff second date"));
    // The format hints above the date boxes, for screen readers.
    Edit1->setAccessibleDescription(Label2->text());
    Edit6->setAccessibleDescription(Label3->text());
    Edit7->setAccessibleDescription(Label3->text());
    Button4 = Make<TButton>(client_, "Button4", {120, 392, 153, 25}, QStringLiteral("Add or Subtract Time"));
    Edit4 = MakeEdit(client_, "Edit4", {144, 424, 121, 21}, "", "Start Date");
    Edit5 = MakeEdit(client_, "Edit5", {152, 456, 73, 21}, "360", "Increment Amount:");
    Edit8 = MakeEdit(client_, "Edit8", {120, 496, 137, 21}, "", "Add or Subtract result");
    CheckBox2 = Make<TCheckBox>(client_, "CheckBox2", {248, 448, 49, 17}, QStringLiteral("Add"));
    CheckBox3 = Make<TCheckBox>(client_, "CheckBox3", {248, 464, 49, 17}, QStringLiteral("Sub"));
    Button5 = Make<TButton>(client_, "Button5", {816, 128, 75, 25}, QStringLiteral("Help"));
    Memo1 = Make<QPlainTextEdit>(client_, "Memo1", {336, 272, 729, 409});
    Memo1->setAccessibleName(QStringLiteral("Help text"));
    CheckBox4 = Make<TCheckBox>(client_, "CheckBox4", {144, 320, 73, 17}, QStringLiteral("Sq of Nine"));
    Edit9 = MakeEdit(client_, "Edit9", {232, 320, 65, 21}, "100", "Sq of Nine base");
    CheckBox5 = Make<TCheckBox>(client_, "CheckBox5", {144, 352, 97, 17}, QStringLiteral("Square Roots"));

    CheckBox2->setChecked(true);

    // Radio buttons are grouped by their parent: checking one unchecks the
    // others of its parent only, and the checked one cannot be unchecked.
    auto* directionGroup = new QButtonGroup(this);
    for (QRadioButton* radio : {RadioButton1, RadioButton2}) directionGroup->addButton(radio);
    auto* incrementGroup = new QButtonGroup(GroupBox1);
    for (QRadioButton* radio :
         {RadioButton3, RadioButton4, RadioButton5, RadioButton6, RadioButton7, RadioButton8})
        incrementGroup->addButton(radio);

    Memo1->setFont(MemoFont());
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setReadOnly(false);
    Memo1->setTabChangesFocus(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList help;
    for (const std::string& line : HelpLines()) help << QString::fromStdString(line);
    Memo1->setPlainText(help.join(QLatin1Char('\n')));
    Memo1->hide();

    connect(Button1, &QPushButton::clicked, this, [this] { Handle([this] { Button1Click(); }, ListBox1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Handle([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Handle([this] { Button3Click(); }, ListBox2); });
    connect(Button4, &QPushButton::clicked, this, [this] { Handle([this] { Button4Click(); }, Edit8); });
    connect(Button5, &QPushButton::clicked, this, [this] { Handle([this] { Button5Click(); }); });
    connect(SpinButton1, &TSpinButton::UpClick, this, [this] { Handle([this] { SpinButton1UpClick(); }, ListBox2); });
    connect(SpinButton1, &TSpinButton::DownClick, this,
            [this] { Handle([this] { SpinButton1DownClick(); }, ListBox2); });

    // Every control's showing and hiding, focus and arrow keys, the group
    // box's included.
    for (QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->installEventFilter(this);
    for (QWidget* inGroup : GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        inGroup->installEventFilter(this);
}

void TForm1::SetTabOrder() {
    const std::vector<QWidget*> order = {
        Button1, Button2, Edit1, ListBox1, Edit2, RadioButton1, RadioButton2, GroupBox1, RadioButton3,
        RadioButton4, RadioButton5, RadioButton6, Edit3, RadioButton7, RadioButton8, CheckBox1, Edit6, Edit7,
        Button3, ListBox2, Button4, Edit4, Edit5, Edit8, CheckBox2, CheckBox3, Button5, Memo1, CheckBox4,
        Edit9, CheckBox5};
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    tabOrder_ = order;
}

bool TForm1::TakesTab(QWidget* control) const {
    if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus)) return false;
    auto* radio = qobject_cast<QRadioButton*>(control);
    if (!radio) return true;
    // A group is one stop: its checked button, or its first while none is.
    QWidget* group = radio->parentWidget();
    for (QWidget* other : tabOrder_) {
        auto* r = qobject_cast<QRadioButton*>(other);
        if (r && r->parentWidget() == group && r->isChecked()) return r == radio;
    }
    for (QWidget* other : tabOrder_)
        if (auto* r = qobject_cast<QRadioButton*>(other); r && r->parentWidget() == group) return r == radio;
    return false;
}

bool TForm1::focusNextPrevChild(bool next) {
    const auto at = std::find(tabOrder_.begin(), tabOrder_.end(), QApplication::focusWidget());
    if (at == tabOrder_.end()) return QScrollArea::focusNextPrevChild(next);
    const std::size_t n = tabOrder_.size();
    const std::size_t from = static_cast<std::size_t>(at - tabOrder_.begin());
    for (std::size_t step = 1; step < n; ++step) {
        QWidget* candidate = tabOrder_[(next ? from + step : from + n - step) % n];
        if (TakesTab(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void TForm1::MoveInRadioGroup(QRadioButton* from, int step) {
    std::vector<QRadioButton*> group;
    for (QWidget* control : tabOrder_)
        if (auto* r = qobject_cast<QRadioButton*>(control); r && r->parentWidget() == from->parentWidget())
            group.push_back(r);
    const auto at = std::find(group.begin(), group.end(), from);
    if (at == group.end()) return;
    const std::size_t n = group.size();
    QRadioButton* to = group[(static_cast<std::size_t>(at - group.begin()) + n + step) % n];
    to->setFocus(Qt::TabFocusReason);
    to->setChecked(true);
}

template <typename Handler>
void TForm1::Handle(Handler handler, QWidget* output) {
    // The view is told of new lines once, when the handler ends or fails,
    // before an error box can paint the window again; so is a screen reader.
    struct ShowLines {
        TForm1* form;
        QWidget* output;
        ~ShowLines() {
            form->lines1_->Flush();
            form->lines2_->Flush();
            if (output) form->DescribeResult(output);
        }
    };
    Dispatch([&] {
        ShowLines show{this, output};
        handler();
    });
}

namespace {
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString CycleListOutcome(const TCycleListModel& lines) {
    const std::size_t count = lines.LineCount();
    if (count == 0) return QStringLiteral("The cycle list is empty");
    const QString last = FromView(lines.CycleLine(count - 1).DateText);
    if (count == 1) return QStringLiteral("No cycles, start ") + last;
    return QStringLiteral("%1 %2, last %3").arg(count - 1).arg(count == 2 ? "cycle" : "cycles", last);
}

// The days, and the breakdown: "Days: 404.781; Years: 1, Weeks: 5, ...".
QString DiffListOutcome(const TIntervalListModel& lines) {
    QString days;
    QStringList breakdown;
    for (std::size_t i = 0; i < lines.LineCount(); ++i) {
        const TIntervalUnit unit = lines.IntervalLine(i).Unit;
        const QString line = FromView(lines.Line(i)).simplified();
        if (unit == TIntervalUnit::Days) days = line;
        else if (unit >= TIntervalUnit::BreakdownYears) breakdown << line;
    }
    if (days.isEmpty()) return QStringLiteral("The Diff list is empty");
    return breakdown.isEmpty() ? days : days + QStringLiteral("; ") + breakdown.join(QStringLiteral(", "));
}
}  // namespace

void TForm1::DescribeResult(QWidget* output) {
    QString outcome;
    if (output == ListBox1) outcome = CycleListOutcome(*lines1_);
    else if (output == ListBox2) outcome = DiffListOutcome(*lines2_);
    else if (output == Edit8) outcome = Edit8->text().isEmpty() ? QStringLiteral("No result") : "Result " + Edit8->text();
    // Qt 6.4 has no announcement of its own; the description's change is what
    // reaches screen readers (on Linux as AT-SPI's accessible-description
    // property change). Qt sends it also when the outcome is what it was.
    output->setAccessibleDescription(outcome);
}

// --- Handlers ---------------------------------------------------------------

void TForm1::FormActivate() {
    SetText(Edit1, DateTimeToText(CurrentDateTime()));
    SetText(Edit4, DateTimeToText(CurrentDateTime()));
    RadioButton1->setChecked(true);
    RadioButton5->setChecked(true);
    SetText(Edit7, DateTimeToText(CurrentDateTime()));
}

namespace {
TIncrementChoice IncrementChoiceOf(const TForm1& form) {
    TIncrementChoice choice;
    choice.Minutes = form.RadioButton3->isChecked();
    choice.Hours = form.RadioButton4->isChecked();
    choice.Days = form.RadioButton5->isChecked();
    choice.Weeks = form.RadioButton6->isChecked();
    choice.Months = form.RadioButton7->isChecked();
    choice.Other = form.RadioButton8->isChecked();
    choice.OtherText = Text(form.Edit3);
    return choice;
}
}  // namespace

void TForm1::RunFrom(const QString& startText) {
    Edit1->setText(startText);
    Edit1->setCursorPosition(0);
    Handle([this] { Button1Click(); }, ListBox1);
}

void TForm1::Button1Click() {
    TRunInputs inputs;
    inputs.BaseText = Text(Edit9);
    inputs.StartText = Text(Edit1);
    inputs.Increment = IncrementChoiceOf(*this);
    inputs.CountForward = RadioButton1->isChecked();
    inputs.CountBackward = RadioButton2->isChecked();
    inputs.CountText = Text(Edit2);
    inputs.NaturalSquares = CheckBox1->isChecked();
    inputs.SquareOfNine = CheckBox4->isChecked();
    inputs.SquareRoots = CheckBox5->isChecked();
    inputs.KeywordText = Text(Edit7);
    // The list keeps the inputs of the Run that emptied it, for export.
    struct TRunList : TCycleList {
        TCycleListModel& lines;
        const TRunInputs& inputs;
        TRunList(TCycleListModel& l, const TRunInputs& i) : lines(l), inputs(i) {}
        void Clear() override {
            lines.Clear();
            lines.SetRunInputs(inputs);
        }
        void Append(const TCycleLine& line) override { lines.Append(line); }
    } list(*lines1_, inputs);
    RunCycleProjection(inputs, list);
}

void TForm1::Button2Click() { close(); }

void TForm1::Button3Click() {
    TDiffInputs inputs;
    inputs.StartText = Text(Edit6);
    inputs.EndText = Text(Edit7);
    RunDiff(inputs, *lines2_);
}

void TForm1::SpinButton1UpClick() { SpinButton1Step(+1); }

void TForm1::SpinButton1DownClick() { SpinButton1Step(-1); }

void TForm1::SpinButton1Step(int step) {
    TDiffInputs inputs;
    inputs.StartText = Text(Edit6);
    inputs.EndText = Text(Edit7);
    const std::string endText = inputs.EndText;
    // The end box shows the stepped text even when the Diff that follows fails.
    try {
        RunSpinStep(inputs, step, *lines2_);
    } catch (...) {
        if (inputs.EndText != endText) SetText(Edit7, inputs.EndText);
        throw;
    }
    SetText(Edit7, inputs.EndText);
}

void TForm1::Button4Click() {
    TShiftInputs inputs;
    inputs.Add = CheckBox2->isChecked();
    inputs.Sub = CheckBox3->isChecked();
    inputs.Increment = IncrementChoiceOf(*this);
    inputs.AmountText = Text(Edit5);
    inputs.StartText = Text(Edit4);
    // The text RunShift gives, with the value kept for export.
    const TSerialDateTime value = RunShiftValue(inputs);
    std::string text = DateTimeToText(value);
    SetText(Edit8, text);
    shiftResult_ = TShiftResult{std::move(text), value};
}

void TForm1::Button5Click() { Memo1->setVisible(Memo1->isHidden()); }

// --- Window events ----------------------------------------------------------

bool TForm1::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            FitOuterSize();
            break;
        default:
            break;
    }
    return QScrollArea::event(event);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        // Once per run: later activations (after an error box, after the
        // user comes back from another program) leave the controls alone.
        activated_ = true;
        Button1->setFocus(Qt::ActiveWindowFocusReason);
        Handle([this] { FormActivate(); });
    } else if (event->type() == QEvent::LocaleChange) {
        Dispatch([] { ReadRegionalFormats(); });
    }
    QScrollArea::changeEvent(event);
}

void TForm1::FitOuterSize() {
    // The designed size is the outer one, frame and title bar included; the
    // frame is known only once the window manager has framed the window.
    if (outerSizeFitted_ || !isWindow() || !isVisible()) return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (frame == inner) return;
    outerSizeFitted_ = true;
    const QRect outer = OuterRect();
    resize(outer.width() - (frame.width() - inner.width()), outer.height() - (frame.height() - inner.height()));
    move(outer.topLeft());
}

QRect TForm1::OuterRect() const {
    const QRect designed(kLeft, kTop, kOuterWidth, kOuterHeight);
    const QScreen* screen = QGuiApplication::screenAt(designed.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? FitOuterRectInto(designed, screen->availableGeometry()) : designed;
}

QRect FitOuterRectInto(const QRect& designed, const QRect& available) {
    if (available.isEmpty()) return designed;
    const int width = std::min(designed.width(), available.width());
    const int height = std::min(designed.height(), available.height());
    const int left = std::clamp(designed.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(designed.top(), available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

std::string DiffFirstDateText() { return DateTimeToText(*SerialFromCalendarDate(2000, 3, 24)); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (watched->parent() == client_) FitClientArea();
    } else if (event->type() == QEvent::FocusIn) {
        // The keyboard brings a control into view; a click, a closed menu or
        // the window's return leave the scroll position as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason)
            ScrollInView(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::KeyPress) {
        auto* radio = qobject_cast<QRadioButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (radio && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            switch (key->key()) {
                case Qt::Key_Up:
                case Qt::Key_Left: MoveInRadioGroup(radio, -1); return true;
                case Qt::Key_Down:
                case Qt::Key_Right: MoveInRadioGroup(radio, +1); return true;
                default: break;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

QSize TForm1::ScrollRange() const {
    int right = 0;
    int bottom = 0;
    for (const QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden()) continue;
        right = std::max(right, control->geometry().right() + 1);
        bottom = std::max(bottom, control->geometry().bottom() + 1);
    }
    return {right, bottom};
}

void TForm1::FitClientArea() { client_->resize(ScrollRange()); }

void TForm1::ScrollInView(QWidget* widget) {
    // The control of the client area that holds the widget, exactly inside.
    QWidget* control = widget;
    while (control && control->parentWidget() != client_) control = control->parentWidget();
    // The whole control, not only an edit box's cursor, which is what
    // ensureWidgetVisible would bring in.
    if (!control) return;
    const QRect rect = control->geometry();
    ensureVisible(rect.center().x(), rect.center().y(), (rect.width() + 1) / 2, (rect.height() + 1) / 2);
}

}  // namespace horavant
