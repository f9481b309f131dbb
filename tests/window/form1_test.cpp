// The calculator window as the user meets it: layout, activation, the
// buttons' handlers, the error box, the help panel and the scroll bars.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cfenv>
#include <functional>
#include <stdexcept>

#include "application.h"
#include "base/clock.h"
#include "base/extended.h"
#include "button.h"
#include "error_dispatch.h"
#include "form1.h"
#include "line_list_model.h"
#include "projection/interval.h"
#include "spin_button.h"
#include "text/date_text.h"
#include "text/regional.h"
#include "window_test_support.h"

using namespace horavant;
using horavant::test::CatchErrorBoxes;
using horavant::test::TShownBox;

using TSetup = std::function<void(horavant::TForm1*)>;
Q_DECLARE_METATYPE(TSetup)

namespace {
// 15 March 2026, 2:30:05.250 PM.
constexpr TLocalTime kNow{2026, 3, 15, 14, 30, 5, 250};
int clockReads = 0;

QString TextOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

int Lines(QListView* list) { return list->model()->rowCount(); }
QString LineAt(QListView* list, int row) { return list->model()->index(row, 0).data().toString(); }
}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

    TForm1* form = nullptr;

    void ShowAndActivate() {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(form->Activated());
    }

    // Runs an action that must show exactly one error box, and returns it.
    TShownBox OneBox(const std::function<void()>& action) {
        const auto boxes = CatchErrorBoxes(action);
        [&] {
            QCOMPARE(int(boxes.size()), 1);
            const TShownBox& box = boxes.front();
            QCOMPARE(box.title, ApplicationTitle());
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }();
        return boxes.empty() ? TShownBox{} : boxes.front();
    }

    void NoBox(const std::function<void()>& action) {
        const auto boxes = CatchErrorBoxes(action);
        QCOMPARE(int(boxes.size()), 0);
    }

private slots:
    void initTestCase() {
        SetApplicationTitle(ApplicationTitleFromPath(QCoreApplication::arguments().at(0)));
        QCOMPARE(ApplicationTitle(), QStringLiteral("Form1_test"));
    }

    void init() {
        clockReads = 0;
        SetClockSource([] {
            ++clockReads;
            return kNow;
        });
        form = new TForm1;
    }
    void cleanup() {
        delete form;
        form = nullptr;
        SetClockSource({});
    }

    // --- Layout ---------------------------------------------------------------

    void controlsStandWhereTheTableSays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");
        struct Row {
            const char *name, *parent;
            QRect rect;
            const char* text;
        };
        const Row rows[] = {
            {"Label1", "Form1", {360, 8, 53, 13}, "# of Cycles"},
            {"Label2", "Form1", {144, 8, 171, 13}, "Format: DD/MM/YY, space HH:MM"},
            {"Label3", "Form1", {616, 16, 177, 13}, "Format: DD/MM/YY, space,  HH:MM"},
            {"Label4", "Form1", {88, 432, 48, 13}, "Start Date"},
            {"Label5", "Form1", {56, 464, 89, 13}, "Increment Amount:"},
            {"Label6", "Form1", {24, 448, 125, 13}, "(Use Time  buttons above)"},
            {"Button1", "Form1", {64, 24, 75, 25}, "Run"},
            {"Button2", "Form1", {64, 64, 75, 25}, "End"},
            {"Edit1", "Form1", {176, 24, 105, 21}, "3/24/2000"},
            {"ListBox1", "Form1", {328, 96, 209, 409}, ""},
            {"Edit2", "Form1", {368, 24, 33, 21}, "25"},
            {"RadioButton1", "Form1", {176, 56, 97, 17}, "Count Forward"},
            {"RadioButton2", "Form1", {176, 80, 105, 17}, "Count Backward"},
            {"GroupBox1", "Form1", {120, 128, 161, 161}, "Time Increment"},
            {"RadioButton3", "GroupBox1", {24, 16, 81, 17}, "Minutes"},
            {"RadioButton4", "GroupBox1", {24, 40, 57, 17}, "Hours"},
            {"RadioButton5", "GroupBox1", {24, 64, 57, 17}, "Days"},
            {"RadioButton6", "GroupBox1", {24, 88, 57, 17}, "Weeks"},
            {"Edit3", "GroupBox1", {80, 136, 57, 21}, "365.2422"},
            {"RadioButton7", "GroupBox1", {24, 112, 65, 17}, "Months"},
            {"RadioButton8", "GroupBox1", {24, 136, 49, 17}, "Other"},
            {"CheckBox1", "Form1", {144, 296, 97, 17}, "Natural Squares"},
            {"Edit6", "Form1", {632, 72, 121, 21}, "3/24/2000"},
            {"Edit7", "Form1", {632, 112, 121, 21}, "Edit7"},
            {"Button3", "Form1", {632, 32, 129, 25}, "Diff Between Two dates"},
            {"ListBox2", "Form1", {632, 152, 121, 225}, ""},
            {"SpinButton1", "Form1", {768, 104, 28, 41}, ""},
            {"Button4", "Form1", {120, 392, 153, 25}, "Add or Subtract Time"},
            {"Edit4", "Form1", {144, 424, 121, 21}, ""},
            {"Edit5", "Form1", {152, 456, 73, 21}, "360"},
            {"Edit8", "Form1", {120, 496, 137, 21}, ""},
            {"CheckBox2", "Form1", {248, 448, 49, 17}, "Add"},
            {"CheckBox3", "Form1", {248, 464, 49, 17}, "Sub"},
            {"Button5", "Form1", {816, 128, 75, 25}, "Help"},
            {"Memo1", "Form1", {336, 272, 729, 409}, ""},
            {"CheckBox4", "Form1", {144, 320, 73, 17}, "Sq of Nine"},
            {"Edit9", "Form1", {232, 320, 65, 21}, "100"},
            {"CheckBox5", "Form1", {144, 352, 97, 17}, "Square Roots"},
        };
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString(r.name) << QString(r.parent) << r.rect << QString(r.text);
    }
    void controlsStandWhereTheTableSays() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->objectName(), name);
        // The window's own controls lie in its scrolled client area.
        QWidget* holder = control->parentWidget();
        QCOMPARE(holder == form->ClientArea() ? QStringLiteral("Form1") : holder->objectName(), parent);
        QCOMPARE(control->geometry(), rect);
        QCOMPARE(TextOf(control), text);
    }

    void controlsAreCreatedInTableOrder() {
        QStringList top, group;
        for (QObject* c : form->ClientArea()->children())
            if (qobject_cast<QWidget*>(c)) top << c->objectName();
        for (QObject* c : form->GroupBox1->children())
            if (qobject_cast<QWidget*>(c)) group << c->objectName();
        QCOMPARE(top, QStringList({"Label1",    "Label2",    "Label3",    "Label4",       "Label5",
                                   "Label6",    "Button1",   "Button2",   "Edit1",        "ListBox1",
                                   "Edit2",     "RadioButton1", "RadioButton2", "GroupBox1", "CheckBox1",
                                   "Edit6",     "Edit7",     "Button3",   "ListBox2",     "SpinButton1",
                                   "Button4",   "Edit4",     "Edit5",     "Edit8",        "CheckBox2",
                                   "CheckBox3", "Button5",   "Memo1",     "CheckBox4",    "Edit9",
                                   "CheckBox5"}));
        QCOMPARE(group, QStringList({"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6", "Edit3",
                                     "RadioButton7", "RadioButton8"}));
        // Memo1 lies above both lists where they overlap.
        ShowAndActivate();
        form->Button5->click();
        QWidget* over = form->childAt(form->ListBox1->geometry().center().x(), 480);
        QVERIFY(over == form->Memo1 || form->Memo1->isAncestorOf(over));
        over = form->childAt(form->ListBox2->geometry().center().x(), 350);
        QVERIFY(over == form->Memo1 || form->Memo1->isAncestorOf(over));
    }

    void tabOrderFollowsTheTableAndSkipsTheSpinButton() {
        QStringList order;
        QWidget* w = form->Button1;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
                form->findChild<QWidget*>(w->objectName()) == w && w->objectName() != "GroupBox1")
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != form->Button1);
        const QStringList expected = {
            "Button1",      "Button2",      "Edit1",        "ListBox1",     "Edit2",     "RadioButton1",
            "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6", "Edit3",
            "RadioButton7", "RadioButton8", "CheckBox1",    "Edit6",        "Edit7",     "Button3",
            "ListBox2",     "Button4",      "Edit4",        "Edit5",        "Edit8",     "CheckBox2",
            "CheckBox3",    "Button5",      "Memo1",        "CheckBox4",    "Edit9",     "CheckBox5"};
        QCOMPARE(order.mid(order.indexOf("Button1")), expected);
        QCOMPARE(form->SpinButton1->focusPolicy(), Qt::NoFocus);
        for (auto* label : form->findChildren<QLabel*>()) QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void windowSettings() {
        const QString caption = form->windowTitle();
        QVERIFY(caption.contains(QString(16, ' ') + "Horavant" + QString(14, ' ')));
        QVERIFY(!caption.startsWith(' ') && !caption.endsWith(' '));
        ShowAndActivate();
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(185, 108));
        QCOMPARE(form->frameGeometry().size(), QSize(870, 640));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->Button1->font().pixelSize(), 11);
        QCOMPARE(QFontInfo(form->font()).styleHint(), QFont::SansSerif);
        QCOMPARE(form->Memo1->font().pixelSize(), 16);
        QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
        QCOMPARE(form->ListBox1->visualRect(form->ListBox1->model()->index(0, 0)).height(), 0);  // empty
    }

    void helpTextIsExactAndTheMemoWrapsAndIsEditable() {
        const QStringList lines = form->Memo1->toPlainText().split('\n');
        QCOMPARE(lines.size(), 21);
        QCOMPARE(int(HelpLines().size()), 21);
        for (int i = 0; i < 21; ++i) QCOMPARE(lines[i], QString::fromStdString(HelpLines()[std::size_t(i)]));
        QCOMPARE(lines[1], QStringLiteral("d/m/y or dd/mm/yyyy. "));
        QCOMPARE(lines[2], QStringLiteral("You can enter just a day dd/mm/yy or you can add hours, minutes, "));
        for (int empty : {6, 10, 12, 19}) QVERIFY(lines[empty].isEmpty());
        QCOMPARE(lines[20], QStringLiteral("TO CLOSE THIS WINDOW HIT \"HELP\" BUTTON AGAIN"));
        QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!form->Memo1->isReadOnly());
        QVERIFY(form->Memo1->isHidden());
    }

    // --- Start and activation ---------------------------------------------------

    void rightAfterCreationNothingIsChecked() {
        for (auto* radio : form->findChildren<QRadioButton*>()) QVERIFY2(!radio->isChecked(), qPrintable(radio->objectName()));
        for (auto* box : form->findChildren<QCheckBox*>())
            QCOMPARE(box->isChecked(), box == form->CheckBox2);
        QCOMPARE(form->Edit1->text(), QStringLiteral("3/24/2000"));
        QCOMPARE(form->Edit7->text(), QStringLiteral("Edit7"));
        QCOMPARE(clockReads, 0);
    }

    void activationFillsTheDefaults() {
        ShowAndActivate();
        const QString now = QString::fromStdString(DateTimeToText(CurrentDateTime()));
        QCOMPARE(form->Edit1->text(), now);
        QCOMPARE(form->Edit4->text(), now);
        QCOMPARE(form->Edit7->text(), now);
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
        QVERIFY(form->RadioButton5->isChecked());
        for (auto* r : {form->RadioButton3, form->RadioButton4, form->RadioButton6, form->RadioButton7,
                        form->RadioButton8})
            QVERIFY(!r->isChecked());
        QCOMPARE(form->Edit6->text(), QStringLiteral("3/24/2000"));
        QCOMPARE(form->Edit2->text(), QStringLiteral("25"));
        QCOMPARE(form->Edit3->text(), QStringLiteral("365.2422"));
        QCOMPARE(form->Edit5->text(), QStringLiteral("360"));
        QCOMPARE(form->Edit9->text(), QStringLiteral("100"));
        QVERIFY(form->CheckBox2->isChecked());
        QVERIFY(!form->CheckBox3->isChecked());
        QCOMPARE(Lines(form->ListBox1), 0);
        QCOMPARE(Lines(form->ListBox2), 0);
        QVERIFY(form->Edit8->text().isEmpty());
        QVERIFY(form->Memo1->isHidden());
        QCOMPARE(QApplication::focusWidget(), form->Button1);
    }

    void activationRunsOnceOnly() {
        ShowAndActivate();
        QCOMPARE(clockReads, 3);  // three separate readings of the clock
        form->Edit1->setText("typed");
        form->RadioButton2->setChecked(true);
        // Another window of the program takes the focus, then the window again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Minimised and restored.
        form->showMinimized();
        form->showNormal();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(clockReads, 3);
        QCOMPARE(form->Edit1->text(), QStringLiteral("typed"));
        QVERIFY(form->RadioButton2->isChecked());
    }

    void aFailedRunKeepsTheTypedStartAfterTheBox() {
        ShowAndActivate();
        form->Edit1->setText("abc");
        const TShownBox box = OneBox([&] { form->Button1->click(); });
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid date and time."));
        QVERIFY(!box.hadParent);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), form->Button1);  // where it was
        QCOMPARE(form->Edit1->text(), QStringLiteral("abc"));
        QCOMPARE(clockReads, 3);
    }

    void radioGroupsByParentAndIndependentCheckBoxes() {
        ShowAndActivate();
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        QVERIFY(form->RadioButton2->isChecked() && !form->RadioButton1->isChecked());
        QVERIFY(form->RadioButton5->isChecked());  // the other group is untouched
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
        QVERIFY(form->RadioButton2->isChecked());  // a checked one stays checked
        QTest::mouseClick(form->RadioButton8, Qt::LeftButton);
        QVERIFY(form->RadioButton8->isChecked() && !form->RadioButton5->isChecked());
        QVERIFY(form->RadioButton2->isChecked());
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
        QVERIFY(!form->CheckBox2->isChecked() && !form->CheckBox3->isChecked());
        QTest::mouseClick(form->CheckBox5, Qt::LeftButton);
        QVERIFY(form->CheckBox5->isChecked() && !form->CheckBox1->isChecked() && !form->CheckBox4->isChecked());
        QVERIFY(form->Edit8->text().isEmpty());  // nothing was computed
    }

    // --- Scroll bars and Help ---------------------------------------------------

    // The designed place and size where they fit the screen; moved, and shrunk
    // where larger, into it otherwise. The test runs at scale 1 and at scale 2
    // (a screen of 800 x 500 in the window's pixels).
    void theWindowOpensInsideTheScreen() {
        ShowAndActivate();
        const QRect available = form->screen()->availableGeometry();
        const QRect designed(TForm1::kLeft, TForm1::kTop, TForm1::kOuterWidth, TForm1::kOuterHeight);
        QCOMPARE(form->frameGeometry(), FitOuterRectInto(designed, available));
        QVERIFY(available.contains(form->frameGeometry()));
        if (available.contains(designed)) QCOMPARE(form->frameGeometry(), designed);
        // Help and End are reached by the keyboard, which scrolls them in.
        for (QWidget* control : {static_cast<QWidget*>(form->Button5), static_cast<QWidget*>(form->Edit8)}) {
            control->setFocus(Qt::TabFocusReason);
            const QRect shown(control->mapTo(form->viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(form->viewport()->rect().contains(shown), qPrintable(control->objectName()));
        }
    }

    void fitTheOuterRectangleIntoTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("it fits") << QRect(0, 0, 1600, 1000) << QRect(185, 108, 870, 640);
        QTest::newRow("a panel at the top") << QRect(0, 200, 1600, 800) << QRect(185, 200, 870, 640);
        QTest::newRow("too narrow a place") << QRect(0, 0, 1000, 1000) << QRect(130, 108, 870, 640);
        QTest::newRow("scale 2 on 1600 x 1000") << QRect(0, 0, 800, 500) << QRect(0, 0, 800, 500);
        QTest::newRow("a second screen") << QRect(1600, 0, 1280, 1024) << QRect(1600, 108, 870, 640);
        QTest::newRow("no screen known") << QRect() << QRect(185, 108, 870, 640);
    }
    void fitTheOuterRectangleIntoTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(FitOuterRectInto(QRect(185, 108, 870, 640), available), fitted);
    }

    void opensWithAHorizontalBarOnly() {
        ShowAndActivate();
        QScrollBar* h = form->HorizontalScrollBar();
        QScrollBar* v = form->VerticalScrollBar();
        QVERIFY(h->isVisible());
        QVERIFY(!v->isVisible());
        QCOMPARE(form->ScrollRange(), QSize(891, 517));  // Help's right edge, Edit8's bottom
        QCOMPARE(h->maximum() + h->pageStep(), 891);
        QCOMPARE(h->pageStep(), form->width());
        // Scrolling moves every control of the window by the same amount.
        h->setValue(15);
        QCOMPARE(form->Button5->mapTo(form, QPoint(0, 0)), QPoint(816 - 15, 128));
        QCOMPARE(form->Label6->mapTo(form, QPoint(0, 0)), QPoint(24 - 15, 448));
        QCOMPARE(form->RadioButton3->mapTo(form, QPoint(0, 0)), QPoint(120 + 24 - 15, 128 + 16));
        h->setValue(0);
    }

    void helpTwiceLeavesTheWindowAsBefore() {
        ShowAndActivate();
        QScrollBar* h = form->HorizontalScrollBar();
        QScrollBar* v = form->VerticalScrollBar();
        const int hMax = h->maximum();
        NoBox([&] { form->Button5->click(); });
        QCoreApplication::processEvents();  // the scroll bars show or hide after the event
        QVERIFY(form->Memo1->isVisible());
        QVERIFY(v->isVisible());
        QVERIFY(h->isVisible());
        QCOMPARE(form->ScrollRange(), QSize(1065, 681));
        QCOMPARE(h->maximum() + h->pageStep(), 1065);
        QCOMPARE(v->maximum() + v->pageStep(), 681);
        QCOMPARE(h->pageStep(), form->width() - v->width());
        form->Memo1->setPlainText("edited");
        NoBox([&] { form->Button5->click(); });
        QCoreApplication::processEvents();  // the scroll bars show or hide after the event
        QVERIFY(!form->Memo1->isVisible());
        QVERIFY(!v->isVisible());
        QVERIFY(h->isVisible());
        QCOMPARE(h->maximum(), hMax);
        QCOMPARE(form->ScrollRange(), QSize(891, 517));
        form->Button5->click();
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("edited"));  // the edit stays
    }

    void tabbingToAControlOutOfViewScrollsItIn() {
        ShowAndActivate();
        QScrollBar* h = form->HorizontalScrollBar();
        QCOMPARE(h->value(), 0);
        form->Button5->setFocus(Qt::TabFocusReason);
        QCOMPARE(h->value(), h->maximum());
        QCOMPARE(form->Button5->mapTo(form, QPoint(form->Button5->width(), 0)).x(), h->pageStep());  // just inside
        form->Edit1->setFocus(Qt::TabFocusReason);
        QCOMPARE(h->value(), h->maximum());  // already in view: nothing moves
    }

    // --- End ----------------------------------------------------------------

    // The program's loop ends when the window closes, with no question asked.
    void endClosesTheWindowAndEndsTheLoop_data() {
        QTest::addColumn<bool>("byEnd");
        QTest::newRow("End") << true;
        QTest::newRow("close box") << false;
    }
    void endClosesTheWindowAndEndsTheLoop() {
        QFETCH(bool, byEnd);
        ShowAndActivate();
        QSignalSpy last(qApp, &QGuiApplication::lastWindowClosed);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        std::vector<TShownBox> boxes;
        QTimer::singleShot(0, this, [&] {
            boxes = CatchErrorBoxes([&] {
                if (byEnd)
                    QTest::mouseClick(form->Button2, Qt::LeftButton);
                else
                    form->close();
            });
        });
        QCOMPARE(QApplication::exec(), 0);
        guard.stop();
        QCOMPARE(int(boxes.size()), 0);
        QVERIFY(!form->isVisible());
        QCOMPARE(last.count(), 1);
    }

    // --- Run ----------------------------------------------------------------

    void aDefaultRunListsTheHeaderAnd25Cycles() {
        ShowAndActivate();
        NoBox([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
        QCOMPARE(Lines(form->ListBox1), 26);
        QCOMPARE(LineAt(form->ListBox1, 0), "Starting Date:  " + form->Edit1->text());
        QCOMPARE(LineAt(form->ListBox1, 1), QStringLiteral("1      3/16/2026 2:30:05 PM"));
        QCOMPARE(LineAt(form->ListBox1, 25), QStringLiteral("25      4/9/2026 2:30:05 PM"));
        // Enter and Space press the focused button.
        form->Button1->setFocus();
        NoBox([&] { QTest::keyClick(form->Button1, Qt::Key_Return); });
        QCOMPARE(Lines(form->ListBox1), 26);
    }

    void aFailingRunLeavesTheListAsTheFailureTableSays_data() {
        QTest::addColumn<TSetup>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        using F = TSetup;
        QTest::newRow("Edit9 not a number") << F([](TForm1* f) { f->Edit9->setText("abc"); })
                                            << "'abc' is not a valid floating point value." << 26;
        QTest::newRow("Edit9 empty") << F([](TForm1* f) { f->Edit9->setText(""); })
                                     << "'' is not a valid floating point value." << 26;
        QTest::newRow("Edit9 beyond doubles") << F([](TForm1* f) { f->Edit9->setText("1e400"); })
                                              << "Floating point overflow." << 26;
        QTest::newRow("Edit1 not a date") << F([](TForm1* f) { f->Edit1->setText("13/45/2000"); })
                                          << "'13/45/2000' is not a valid date and time." << 26;
        QTest::newRow("Other with a bad Edit3") << F([](TForm1* f) {
            f->RadioButton8->setChecked(true);
            f->Edit3->setText("x");
        }) << "'x' is not a valid floating point value." << 26;
        QTest::newRow("Edit2 a fraction") << F([](TForm1* f) { f->Edit2->setText("2.5"); })
                                          << "'2.5' is not a valid integer value." << 0;
        QTest::newRow("Sq of Nine with a negative base") << F([](TForm1* f) {
            f->CheckBox4->setChecked(true);
            f->Edit9->setText("-1");
        }) << "Invalid floating point operation." << 1;
        QTest::newRow("tangent at 90 degrees") << F([](TForm1* f) {
            f->Edit7->setText("tan");
            f->Edit2->setText("100");
        }) << "Invalid floating point operation." << 90;
        QTest::newRow("the list refuses a line") << F([](TForm1* f) { f->ListBox1Lines()->SetCapacity(10); })
                                                 << "Unable to insert a line." << 10;
    }
    void aFailingRunLeavesTheListAsTheFailureTableSays() {
        QFETCH(TSetup, setup);
        QFETCH(QString, message);
        QFETCH(int, lines);
        ShowAndActivate();
        form->Edit1->setText("3/24/2000");
        NoBox([&] { form->Button1->click(); });
        QCOMPARE(Lines(form->ListBox1), 26);
        setup(form);
        const TShownBox box = OneBox([&] { form->Button1->click(); });
        QCOMPARE(box.text, message);
        QCOMPARE(Lines(form->ListBox1), lines);
        if (lines > 0) QCOMPARE(LineAt(form->ListBox1, 0), QStringLiteral("Starting Date:  3/24/2000"));
    }

    // --- Diff and the spin button -------------------------------------------

    // The Diff first date is 24 March 2000 and the Other box the tropical
    // year as the regional formats write them, so the first Diff, and a Run
    // in Other, work in every locale.
    void theInitialTextsWorkUnderEveryRegionalFormat_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firstDate");
        QTest::addColumn<QString>("otherDays");
        QTest::newRow("C") << "C" << "3/24/2000" << "365.2422";
        QTest::newRow("de_DE") << "de_DE.UTF-8" << "24.03.2000" << "365,2422";
        QTest::newRow("fr_FR") << "fr_FR.UTF-8" << "24/03/2000" << "365,2422";
        QTest::newRow("he_IL") << "he_IL.UTF-8" << "24/03/2000" << "365.2422";
        QTest::newRow("fa_IR") << "fa_IR" << "2000/03/24" << "365.2422";
        QTest::newRow("ja_JP") << "ja_JP.UTF-8" << "2000/03/24" << "365.2422";
    }
    void theInitialTextsWorkUnderEveryRegionalFormat() {
        QFETCH(QString, locale);
        QFETCH(QString, firstDate);
        QFETCH(QString, otherDays);
        struct TRestoreLocale {
            QByteArray saved = qgetenv("LC_ALL");
            ~TRestoreLocale() {
                qputenv("LC_ALL", saved);
                ReadRegionalFormats();
            }
        } restore;
        qputenv("LC_ALL", locale.toLatin1());
        ReadRegionalFormats();
        delete form;
        form = new TForm1;
        QCOMPARE(form->Edit6->text(), firstDate);
        QCOMPARE(form->Edit3->text(), otherDays);
        ShowAndActivate();
        NoBox([&] { form->Button3->click(); });
        QCOMPARE(Lines(form->ListBox2), 12);
        form->Edit1->setText(firstDate);
        form->RadioButton8->click();
        NoBox([&] { form->Button1->click(); });
        QCOMPARE(Lines(form->ListBox1), 26);
    }

    void diffListsTwelveLinesAndABadDateEmptiesTheList() {
        ShowAndActivate();
        form->Edit7->setText("3/25/2000");
        NoBox([&] { form->Button3->click(); });
        QCOMPARE(Lines(form->ListBox2), 12);
        form->Edit7->setText("abc");
        const TShownBox box = OneBox([&] { form->Button3->click(); });
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid date and time."));
        QCOMPARE(Lines(form->ListBox2), 0);
    }

    void eachSpinHalfStepsEdit7AndMeasuresAgain_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("step");
        QTest::newRow("upper half") << QPoint(14, 5) << +1;
        QTest::newRow("lower half") << QPoint(14, 32) << -1;
    }
    void eachSpinHalfStepsEdit7AndMeasuresAgain() {
        QFETCH(QPoint, at);
        QFETCH(int, step);
        ShowAndActivate();
        const std::string before = form->Edit7->text().toStdString();
        NoBox([&] { QTest::mouseClick(form->SpinButton1, Qt::LeftButton, {}, at); });
        QCOMPARE(form->Edit7->text().toStdString(), StepEndDate(before, step));
        QCOMPARE(Lines(form->ListBox2), 12);
        QCOMPARE(QApplication::focusWidget(), form->Button1);  // the spin button took no focus
    }

    void aSpinStepOnABadEdit7ChangesNothing() {
        ShowAndActivate();
        NoBox([&] { form->Button3->click(); });
        QCOMPARE(Lines(form->ListBox2), 12);
        form->Edit7->setText("abc");
        const TShownBox box = OneBox([&] { QTest::mouseClick(form->SpinButton1, Qt::LeftButton, {}, {14, 5}); });
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid date and time."));
        QCOMPARE(form->Edit7->text(), QStringLiteral("abc"));
        QCOMPARE(Lines(form->ListBox2), 12);
    }

    void aFailingRepetitionStopsTheRepeating() {
        ShowAndActivate();
        auto timer = std::make_unique<horavant::test::TManualRepeatTimer>();
        auto* clock = timer.get();
        form->SpinButton1->SetRepeatTimer(std::move(timer));
        form->Edit7->setText("3/24/2000");
        QTest::mousePress(form->SpinButton1, Qt::LeftButton, {}, {14, 5});
        NoBox([&] { clock->AdvanceTo(450); });
        QCOMPARE(form->Edit7->text(), QStringLiteral("3/25/2000"));
        form->Edit7->setText("abc");
        const TShownBox box = OneBox([&] { clock->AdvanceTo(500); });
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid date and time."));
        QVERIFY(!clock->Armed());
        QVERIFY(QWidget::mouseGrabber() == nullptr);
        NoBox([&] {
            clock->AdvanceTo(3000);
            QTest::mouseRelease(form->SpinButton1, Qt::LeftButton, {}, {14, 5});
        });
        QCOMPARE(form->Edit7->text(), QStringLiteral("abc"));
    }

    // --- Add or Subtract ----------------------------------------------------

    void addOrSubtractWritesEdit8() {
        ShowAndActivate();
        NoBox([&] { form->Button4->click(); });
        QCOMPARE(form->Edit8->text(), QStringLiteral("3/10/2027 2:30:05 PM"));  // 360 days on
    }

    void addOrSubtractErrorsLeaveEdit8_data() {
        QTest::addColumn<TSetup>("setup");
        QTest::addColumn<QString>("message");
        using F = TSetup;
        QTest::newRow("neither Add nor Sub") << F([](TForm1* f) { f->CheckBox2->setChecked(false); })
                                             << "Check Add or Sub.";
        QTest::newRow("bad amount") << F([](TForm1* f) { f->Edit5->setText("x"); })
                                    << "'x' is not a valid floating point value.";
        QTest::newRow("bad start") << F([](TForm1* f) { f->Edit4->setText("y"); })
                                   << "'y' is not a valid date and time.";
        QTest::newRow("Other with a bad Edit3") << F([](TForm1* f) {
            f->RadioButton8->setChecked(true);
            f->Edit3->setText("");
        }) << "'' is not a valid floating point value.";
    }
    void addOrSubtractErrorsLeaveEdit8() {
        QFETCH(TSetup, setup);
        QFETCH(QString, message);
        ShowAndActivate();
        form->Edit8->setText("previous");
        setup(form);
        const TShownBox box = OneBox([&] { form->Button4->click(); });
        QCOMPARE(box.text, message);
        QCOMPARE(form->Edit8->text(), QStringLiteral("previous"));
    }

    // --- The error dispatch -------------------------------------------------

    // The box shows the core's text of the message (its cases are in the
    // core's tests): one message that gains the period, one that does not.
    void theErrorBoxShowsTheCoresText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Check Add or Sub" << "Check Add or Sub.";
        QTest::newRow("quote") << "'x'" << "'x'";
    }
    void theErrorBoxShowsTheCoresText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
        const TShownBox box = OneBox([&] { Dispatch([&] { throw EConvertError(message.toStdString()); }); });
        QCOMPARE(box.text, shown);
    }

    // A long quoted text is cut to its start and end, and its length said, so
    // that the box fits the screen; a short one, or a text without quotes,
    // is shown whole.
    void aLongQuotedTextIsCutInTheBox_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString head(60, 'a'), tail(60, 'z');
        const QString note = QStringLiteral("\n\n(The quoted text is %1 characters long; its middle is left out here.)");
        QTest::newRow("short") << "'3/24/2000x' is not a valid date and time"
                               << "'3/24/2000x' is not a valid date and time.";
        QTest::newRow("120 characters, whole") << "'" + head + tail + "' is not a valid number"
                                               << "'" + head + tail + "' is not a valid number.";
        QTest::newRow("121 characters") << "'" + head + "m" + tail + "' is not a valid date and time"
                                        << "'" + head + QChar(0x2026) + tail + "' is not a valid date and time." +
                                               note.arg(121);
        QTest::newRow("quotes inside") << "'" + head + "''" + QString(100, 'q') + tail + "' is not a valid count"
                                       << "'" + head + QChar(0x2026) + tail + "' is not a valid count." + note.arg(222);
        QTest::newRow("a file name") << "Cannot save \"/" + head + QString(100, '/') + tail + "\": Permission denied"
                                     << "Cannot save \"/" + head.left(59) + QChar(0x2026) + tail +
                                            "\": Permission denied." + note.arg(221);
        // A character outside the basic plane is kept whole or left out whole.
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        QTest::newRow("a pair at the cut") << "'" + QString(59, 'a') + clef + QString(100, 'b') + "'"
                                           << "'" + QString(59, 'a') + clef + QChar(0x2026) + QString(60, 'b') + "'" +
                                                  note.arg(160);
        QTest::newRow("no quotes") << QString(500, 'x') << QString(500, 'x') + ".";
        // Pasted lines stay on one line, each break shown by a mark.
        const QChar mark(0x21B5);
        QTest::newRow("line breaks") << "'1/2/2024\n1/3/2024\r\n1/4/2024\r' is not a valid date and time"
                                     << "'1/2/2024" + QString(mark) + "1/3/2024" + mark + "1/4/2024" + mark +
                                            "' is not a valid date and time.";
        QTest::newRow("line breaks, cut") << "'" + QString("ab\n").repeated(100) + "' is not a valid count"
                                          << "'" + QString("ab").append(mark).repeated(20) + QChar(0x2026) +
                                                 QString("ab").append(mark).repeated(20) + "' is not a valid count." +
                                                 note.arg(300);
    }
    void aLongQuotedTextIsCutInTheBox() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxShownText(message.toStdString()), shown);
    }

    // Text pasted with a hundred lines gives a box that fits the screen, at
    // any scale (this test runs at scale 2 too).
    void anErrorBoxForPastedLinesFitsTheScreen() {
        ShowAndActivate();
        form->Edit1->setText(QString("1\n").repeated(100));
        const TShownBox box = OneBox([&] { form->Button1->click(); });
        const QRect screen = form->screen()->availableGeometry();
        QVERIFY2(box.size.height() <= screen.height(), qPrintable(QString::number(box.size.height())));
        QVERIFY2(box.size.width() <= screen.width(), qPrintable(QString::number(box.size.width())));
    }

    void theDispatchResetsTheFloatingPointUnitAndCatchesAnyError() {
        std::fesetround(FE_TOWARDZERO);
        const TShownBox box = OneBox([&] { Dispatch([] { throw std::runtime_error("Out of memory"); }); });
        QCOMPARE(box.text, QStringLiteral("Out of memory."));
        QCOMPARE(std::fegetround(), FE_TONEAREST);
    }

    void aSettingsChangeReadsTheRegionalFormatsAgain() {
        TRegionalFormats odd = CurrentRegionalFormats();
        odd.DecimalMark = '#';
        odd.ShortDatePattern = "yyyy#mm#dd";
        SetCurrentRegionalFormats(odd);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(form, &change);
        ReadRegionalFormats();
        const TRegionalFormats expected = CurrentRegionalFormats();
        SetCurrentRegionalFormats(odd);
        QCoreApplication::sendEvent(form, &change);
        QCOMPARE(CurrentRegionalFormats().DecimalMark, expected.DecimalMark);
        QCOMPARE(CurrentRegionalFormats().ShortDatePattern, expected.ShortDatePattern);
        QVERIFY(CurrentRegionalFormats() == expected);
        QVERIFY(CurrentRegionalFormats().DecimalMark != '#');
    }

    void theTitleComesFromTheFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/local/bin/horavant" << "Horavant";
        QTest::newRow("upper case, extension") << "C:/APPS/EXAMPLE.EXE" << "Example";
        QTest::newRow("cut at the first period") << "./my.calc.bin" << "My";
        QTest::newRow("mixed") << "hORAVANT" << "Horavant";
    }
    void theTitleComesFromTheFileName() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFromPath(path), title);
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
