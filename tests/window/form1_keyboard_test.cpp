// The window for keyboards, screen readers and the mouse: Tab through the
// radio groups, the arrow keys inside them, clicks anywhere in a check box or
// radio button, Help twice, the names a screen reader speaks, texts longer
// than 32,767 characters, Run under date formats with words between the
// fields, and the window icon.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <map>

#include "base/clock.h"
#include "button.h"
#include "error_dispatch.h"
#include "form1.h"
#include "spin_button.h"
#include "text/regional.h"
#include "window_test_support.h"

using namespace horavant;
using horavant::test::CatchErrorBoxes;

namespace {
constexpr TLocalTime kNow{2026, 3, 15, 14, 30, 5, 250};

QStringList Names(const std::vector<QWidget*>& widgets) {
    QStringList names;
    for (QWidget* w : widgets) names << (w ? w->objectName() : QStringLiteral("(none)"));
    return names;
}
}  // namespace

class Form1KeyboardTest : public QObject {
    Q_OBJECT

    TForm1* form = nullptr;

    QWidget* Control(const QString& name) { return form->findChild<QWidget*>(name); }

    // The focus after each of count presses of Tab (or Shift+Tab).
    QStringList Tabbing(int count, bool forward) {
        std::vector<QWidget*> visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            visited.push_back(QApplication::focusWidget());
        }
        return Names(visited);
    }

    // Every control's place and the scroll bars, to compare before and after.
    QStringList WindowState() {
        QCoreApplication::processEvents();  // the scroll bars show or hide after the event
        QStringList state;
        for (QWidget* w : form->ClientArea()->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty()) continue;
            const QPoint at = w->mapTo(form, QPoint(0, 0));
            state << QStringLiteral("%1 %2,%3 %4").arg(w->objectName()).arg(at.x()).arg(at.y()).arg(w->isVisible());
        }
        for (QScrollBar* bar : {form->HorizontalScrollBar(), form->VerticalScrollBar()})
            state << QStringLiteral("bar %1 %2 %3").arg(bar->isVisible()).arg(bar->value()).arg(bar->maximum());
        return state;
    }

private slots:
    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Horavant"));
        // The look the program starts with, whose check boxes and radio
        // buttons answer only on the box and the caption's text by default.
        if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(classic);
    }

    void init() {
        SetClockSource([] { return kNow; });
        form = new TForm1;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(form->Activated());
        QCOMPARE(QApplication::focusWidget(), form->Button1);
    }
    void cleanup() {
        delete form;
        form = nullptr;
        SetClockSource({});
    }

    // --- Tab and the radio groups ----------------------------------------------

    void tabReachesEachRadioGroupOnceOnItsCheckedButton_data() {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QStringList>("stops");
        const QStringList before = {"Button2", "Edit1", "ListBox1", "Edit2"};
        const QStringList after = {"CheckBox1", "Edit6",     "Edit7",  "Button3", "ListBox2",  "Button4", "Edit4",
                                   "Edit5",     "Edit8",     "CheckBox2", "CheckBox3", "Button5", "CheckBox4",
                                   "Edit9",     "CheckBox5", "Button1"};
        QTest::newRow("the defaults") << "RadioButton1" << "RadioButton5"
                                      << before + QStringList{"RadioButton1", "RadioButton5", "Edit3"} + after;
        QTest::newRow("Backward, Minutes") << "RadioButton2" << "RadioButton3"
                                           << before + QStringList{"RadioButton2", "RadioButton3", "Edit3"} + after;
        // Months and Other come after Edit3 in the group's tab order.
        QTest::newRow("Months") << "RadioButton1" << "RadioButton7"
                                << before + QStringList{"RadioButton1", "Edit3", "RadioButton7"} + after;
        QTest::newRow("Other") << "RadioButton2" << "RadioButton8"
                               << before + QStringList{"RadioButton2", "Edit3", "RadioButton8"} + after;
    }
    void tabReachesEachRadioGroupOnceOnItsCheckedButton() {
        QFETCH(QString, direction);
        QFETCH(QString, increment);
        QFETCH(QStringList, stops);
        qobject_cast<QRadioButton*>(Control(direction))->setChecked(true);
        qobject_cast<QRadioButton*>(Control(increment))->setChecked(true);
        QCOMPARE(Tabbing(int(stops.size()), true), stops);
        // Shift+Tab walks the same stops backwards.
        QStringList back = stops;
        std::reverse(back.begin(), back.end());
        back = back.mid(1) + QStringList{"Button1"};
        QCOMPARE(Tabbing(int(back.size()), false), back);
    }

    void tabPassesOverTheHelpTextOnlyWhileItIsHidden() {
        form->Button5->setFocus(Qt::TabFocusReason);
        QCOMPARE(Tabbing(1, true), QStringList({"CheckBox4"}));
        form->Button5->click();
        form->Button5->setFocus(Qt::TabFocusReason);
        QCOMPARE(Tabbing(2, true), QStringList({"Memo1", "CheckBox4"}));
    }

    void arrowKeysMoveInTheGroupCheckingTheButtonTheyReach_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Minutes Down") << "RadioButton3" << int(Qt::Key_Down) << "RadioButton4";
        QTest::newRow("Days Right") << "RadioButton5" << int(Qt::Key_Right) << "RadioButton6";
        QTest::newRow("Weeks Down, past Edit3") << "RadioButton6" << int(Qt::Key_Down) << "RadioButton7";
        QTest::newRow("Days Up") << "RadioButton5" << int(Qt::Key_Up) << "RadioButton4";
        QTest::newRow("Days Left") << "RadioButton5" << int(Qt::Key_Left) << "RadioButton4";
        QTest::newRow("Minutes Up wraps") << "RadioButton3" << int(Qt::Key_Up) << "RadioButton8";
        QTest::newRow("Other Down wraps") << "RadioButton8" << int(Qt::Key_Down) << "RadioButton3";
        QTest::newRow("Other Right wraps") << "RadioButton8" << int(Qt::Key_Right) << "RadioButton3";
        QTest::newRow("Forward Down") << "RadioButton1" << int(Qt::Key_Down) << "RadioButton2";
        QTest::newRow("Backward Down wraps") << "RadioButton2" << int(Qt::Key_Down) << "RadioButton1";
        QTest::newRow("Forward Left wraps") << "RadioButton1" << int(Qt::Key_Left) << "RadioButton2";
    }
    void arrowKeysMoveInTheGroupCheckingTheButtonTheyReach() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        auto* start = qobject_cast<QRadioButton*>(Control(from));
        start->setChecked(true);
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key(key));
        auto* reached = qobject_cast<QRadioButton*>(Control(to));
        QCOMPARE(QApplication::focusWidget(), reached);
        QVERIFY(reached->isChecked());
        QVERIFY(!start->isChecked());
        // The other group keeps its choice.
        const bool directionGroup = start->parentWidget() != form->GroupBox1;
        QVERIFY(directionGroup ? form->RadioButton5->isChecked() : form->RadioButton1->isChecked());
    }

    void arrowKeysStepThroughTheWholeGroup() {
        form->RadioButton5->setFocus(Qt::TabFocusReason);
        QStringList checked;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            for (auto* r : form->GroupBox1->findChildren<QRadioButton*>())
                if (r->isChecked()) checked << r->objectName();
        }
        QCOMPARE(checked, QStringList({"RadioButton6", "RadioButton7", "RadioButton8", "RadioButton3",
                                       "RadioButton4", "RadioButton5"}));
    }

    // --- The mouse ------------------------------------------------------------

    void aClickAtTheRightEdgeOfEachChoiceAnswers_data() {
        QTest::addColumn<QString>("name");
        for (int i = 1; i <= 8; ++i) QTest::newRow(qPrintable(QString("RadioButton%1").arg(i))) << QString("RadioButton%1").arg(i);
        for (int i = 1; i <= 5; ++i) QTest::newRow(qPrintable(QString("CheckBox%1").arg(i))) << QString("CheckBox%1").arg(i);
    }
    void aClickAtTheRightEdgeOfEachChoiceAnswers() {
        QFETCH(QString, name);
        auto* button = qobject_cast<QAbstractButton*>(Control(name));
        QVERIFY(button);
        if (auto* radio = qobject_cast<QRadioButton*>(button)) {
            // A radio button answers by being checked: another of its group
            // is checked first.
            for (auto* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (other != radio) {
                    other->setChecked(true);
                    break;
                }
        }
        const bool before = button->isChecked();
        QVERIFY(!(qobject_cast<QRadioButton*>(button) && before));
        const QPoint rightEdge(button->width() - 2, button->height() / 2);
        QTest::mouseClick(button, Qt::LeftButton, {}, rightEdge);
        QCOMPARE(button->isChecked(), !before);
        // Just outside the rectangle a click is not the control's.
        QVERIFY(!button->rect().contains(QPoint(button->width(), button->height() / 2)));
    }

    // --- Help twice -----------------------------------------------------------

    void helpTwiceByMouseLeavesTheWindowExactlyAsBefore() {
        const QStringList before = WindowState();
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QVERIFY(form->Memo1->isVisible());
        QTRY_VERIFY(form->VerticalScrollBar()->isVisible());
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        QVERIFY(!form->Memo1->isVisible());
        QCOMPARE(WindowState(), before);
        QCOMPARE(form->HorizontalScrollBar()->value(), 0);
    }

    void helpTwiceByKeyboardLeavesTheWindowExactlyAsBefore() {
        // Tabbing to Help brings it into view; Space twice then moves nothing.
        form->CheckBox3->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->CheckBox3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Button5);
        QCOMPARE(form->HorizontalScrollBar()->value(), form->HorizontalScrollBar()->maximum());
        const QStringList before = WindowState();
        QTest::keyClick(form->Button5, Qt::Key_Space);
        QVERIFY(form->Memo1->isVisible());
        QTest::keyClick(form->Button5, Qt::Key_Space);
        QCOMPARE(WindowState(), before);
    }

    // --- Screen readers -------------------------------------------------------

    void eachControlIsNamedAsAPersonSeesIt_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("spoken");
        const std::pair<const char*, const char*> rows[] = {
            {"Button1", "Run"},
            {"Button2", "End"},
            {"Button3", "Diff Between Two dates"},
            {"Button4", "Add or Subtract Time"},
            {"Button5", "Help"},
            {"RadioButton1", "Count Forward"},
            {"RadioButton2", "Count Backward"},
            {"RadioButton3", "Minutes"},
            {"RadioButton8", "Other"},
            {"CheckBox1", "Natural Squares"},
            {"CheckBox2", "Add"},
            {"CheckBox3", "Sub"},
            {"CheckBox4", "Sq of Nine"},
            {"CheckBox5", "Square Roots"},
            {"GroupBox1", "Time Increment"},
            {"Label1", "# of Cycles"},
            {"Label2", "Format: DD/MM/YY, space HH:MM"},
            {"Label4", "Start Date"},
            {"Label6", "(Use Time  buttons above)"},
            {"Edit1", "Run start date"},
            {"Edit2", "# of Cycles"},
            {"Edit3", "Other days"},
            {"Edit4", "Start Date"},
            {"Edit5", "Increment Amount:"},
            {"Edit6", "Diff first date"},
            {"Edit7", "Diff second date"},
            {"Edit8", "Add or Subtract result"},
            {"Edit9", "Sq of Nine base"},
            {"ListBox1", "Cycle list"},
            {"ListBox2", "Diff list"},
            {"Memo1", "Help text"},
        };
        for (const auto& [control, spoken] : rows) QTest::newRow(control) << QString(control) << QString(spoken);
    }
    void eachControlIsNamedAsAPersonSeesIt() {
        QFETCH(QString, control);
        QFETCH(QString, spoken);
        QWidget* w = Control(control);
        QVERIFY(w);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
        QCOMPARE(w->objectName(), control);
    }

    // The spin button is a spin button to screen readers, whose increment
    // and decrement actions step the Diff second date as its halves do.
    void theSpinButtonIsASpinButtonWithItsActions() {
        QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(form->SpinButton1);
        QVERIFY(spin);
        QCOMPARE(spin->role(), QAccessible::SpinBox);
        QCOMPARE(spin->text(QAccessible::Name), QStringLiteral("Step Diff second date"));
        QAccessibleActionInterface* actions = spin->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList({QAccessibleActionInterface::increaseAction(),
                                                      QAccessibleActionInterface::decreaseAction()}));
        form->Edit6->setText("3/24/2000");
        form->Edit7->setText("3/24/2000");
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(form->Edit7->text(), QStringLiteral("3/25/2000"));
        QCOMPARE(form->ListBox2->model()->index(2, 0).data().toString(), QStringLiteral("Days:    1"));
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(form->Edit7->text(), QStringLiteral("3/23/2000"));
        QVERIFY(!form->SpinButton1->hasFocus());
    }

    // The edit boxes under a format hint carry it as their description.
    void theFormatHintsDescribeTheirEditBoxes() {
        const std::pair<QWidget*, QLabel*> hinted[] = {
            {form->Edit1, form->Label2}, {form->Edit6, form->Label3}, {form->Edit7, form->Label3}};
        for (const auto& [edit, hint] : hinted)
            QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description), hint->text());
        QVERIFY(QAccessible::queryAccessibleInterface(form->Edit2)->text(QAccessible::Description).isEmpty());
    }

    void labelsExposeTheirText() {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(accessible->role(), QAccessible::StaticText);
            QCOMPARE(accessible->text(QAccessible::Name), label->text());
        }
    }

    // --- Long texts -----------------------------------------------------------

    // The box quotes the start and the end of the pasted text and says how
    // long it is, and fits the screen with its OK button; the edit box keeps
    // the whole text.
    void aPasted100000CharacterTextIsReportedInABoxThatFitsTheScreen() {
        const QString pasted = QStringLiteral("3/24/2000") + QString(100000 - 10, QLatin1Char('7')) + "8";
        QApplication::clipboard()->setText(pasted);
        form->Edit1->selectAll();
        form->Edit1->paste();
        QCOMPARE(form->Edit1->text().size(), 100000);
        const auto boxes = CatchErrorBoxes([&] { form->Button1->click(); });
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(boxes.front().text, "'" + pasted.left(60) + QChar(0x2026) + pasted.right(60) +
                                         "' is not a valid date and time.\n\n(The quoted text is 100000 characters "
                                         "long; its middle is left out here.)");
        const QRect screen = form->screen()->availableGeometry();
        QVERIFY2(boxes.front().size.height() < screen.height() / 2, qPrintable(QString::number(boxes.front().size.height())));
        QVERIFY(boxes.front().size.width() <= screen.width());
        QCOMPARE(form->Edit1->text(), pasted);
    }

    void everyEditBoxTakesMoreThan32767Characters() {
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            if (edit->objectName().isEmpty()) continue;
            edit->setText(QString(40000, QLatin1Char('x')));
            QCOMPARE(edit->text().size(), 40000);
        }
    }

    // --- Locales with words between the date fields ------------------------------

    void runReadsTheStartTextItWroteUnderAWordedDateFormat_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"ja_JP.UTF-8", "zh_CN.UTF-8", "ko_KR.UTF-8"}) QTest::newRow(locale) << locale;
    }
    void runReadsTheStartTextItWroteUnderAWordedDateFormat() {
        QFETCH(QString, locale);
        struct TRestoreLocale {
            QByteArray saved = qgetenv("LC_ALL");
            ~TRestoreLocale() {
                qputenv("LC_ALL", saved);
                ReadRegionalFormats();
            }
        } restore;
        qputenv("LC_ALL", locale.toLatin1());
        ReadRegionalFormats();
        TForm1 local;
        local.show();
        local.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&local));
        QCOMPARE(local.Edit1->text(), QStringLiteral("2026/03/15 14:30:05"));
        const auto boxes = CatchErrorBoxes([&] { local.Button1->click(); });
        QCOMPARE(int(boxes.size()), 0);
        QCOMPARE(local.ListBox1->model()->index(1, 0).data().toString(), QStringLiteral("1      2026/03/16 14:30:05"));
    }

    // --- Icon -----------------------------------------------------------------

    void theWindowHasTheProgramIcon() {
        const QIcon icon = form->windowIcon();
        QVERIFY(!icon.isNull());
        const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
        QVERIFY(!picture.isNull());
        // Drawn, not blank: the page's dark outline and its light paper.
        int dark = 0, light = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() < 128) continue;
                (c.lightness() < 100 ? dark : light) += c.lightness() < 100 || c.lightness() > 200;
            }
        QVERIFY2(dark > 20 && light > 20, qPrintable(QStringLiteral("%1 dark, %2 light").arg(dark).arg(light)));
    }
};

QTEST_MAIN(Form1KeyboardTest)
#include "form1_keyboard_test.moc"
