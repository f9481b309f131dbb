// The result controls' menus and Ctrl+C: what is copied, the files saved
// (the command line's CSV records and calendar), saving whole or not at all,
// and write failures in the error box. The file dialog is replaced by a fixed
// file name.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QCheckBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "application.h"
#include "base/clock.h"
#include "button.h"
#include "error_dispatch.h"
#include "form1.h"
#include "results_export.h"
#include "window_test_support.h"

using namespace horavant;
using horavant::test::CatchErrorBoxes;

namespace {
constexpr TLocalTime kNow{2026, 3, 15, 14, 30, 5, 250};

QByteArray FileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

class ResultsExportTest : public QObject {
    Q_OBJECT

    TForm1* form = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    QString answer;     // the file name the "dialog" gives
    QStringList asked;  // the captions it was asked with

    QString Path(const QString& name) const { return dir->filePath(name); }

    std::unique_ptr<QMenu> MenuOf(QWidget* control) {
        return std::unique_ptr<QMenu>(CreateResultsMenu(*form, control, form));
    }
    QAction* Action(QMenu* menu, const char* name) {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Triggers a menu action and runs what it queued (a save runs once the
    // menu's handling is over).
    void Run(QAction* action) {
        action->trigger();
        QCoreApplication::sendPostedEvents(form, QEvent::MetaCall);
    }
    // Triggers a menu action, which must show no error box.
    void Trigger(QWidget* control, const char* name) {
        const auto menu = MenuOf(control);
        QAction* action = Action(menu.get(), name);
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        const auto boxes = CatchErrorBoxes([&] { Run(action); });
        QVERIFY2(boxes.empty(), boxes.empty() ? "" : qPrintable(boxes.front().text));
    }

    // 3/24/2000 6 PM, two cycles of natural squares, days forward.
    void RunSquares() {
        form->Edit1->setText("3/24/2000 18:00");
        form->Edit2->setText("2");
        form->CheckBox1->setChecked(true);
        form->Button1->click();
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{3});
    }

private slots:
    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Horavant"));
    }

    void init() {
        SetClockSource([] { return kNow; });
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        answer.clear();
        asked.clear();
        SetAskSaveFileName([this](QWidget*, const QString& caption, const QString&, const QString&) {
            asked << caption;
            return answer;
        });
        form = new TForm1;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QApplication::clipboard()->clear();
    }
    void cleanup() {
        delete form;
        form = nullptr;
        SetAskSaveFileName({});
        SetClockSource({});
        dir.reset();
    }

    void theMenusHoldTheirActionsInOrder() {
        const auto texts = [](QMenu* menu) {
            QStringList list;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) list << a->text();
            return list;
        };
        QCOMPARE(texts(MenuOf(form->ListBox1).get()),
                 QStringList({"Copy", "Copy All", "Save as CSV...", "Export to Calendar..."}));
        QCOMPARE(texts(MenuOf(form->ListBox2).get()), QStringList({"Copy", "Copy All", "Save as CSV..."}));
        // Edit8 keeps the edit box's own menu before the result's.
        const QStringList edit = texts(MenuOf(form->Edit8).get());
        QVERIFY(edit.size() > 2);
        QCOMPARE(edit.mid(edit.size() - 2), QStringList({"Copy All", "Save as CSV..."}));
        QCOMPARE(MenuOf(form->Edit1).get(), nullptr);
    }

    void aRightClickOpensTheMenu() {
        RunSquares();
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, form->ListBox1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(form->ListBox1->viewport(), &event);
        QMenu* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) shown = menu;
        QVERIFY(shown);
        QVERIFY(shown->findChild<QAction*>("ExportToCalendar"));
        shown->close();
    }

    void nothingToCopyOrSaveInEmptyControls() {
        for (QWidget* control : {static_cast<QWidget*>(form->ListBox1), static_cast<QWidget*>(form->ListBox2),
                                 static_cast<QWidget*>(form->Edit8)}) {
            const auto menu = MenuOf(control);
            for (const char* name : {"Copy", "CopyAll", "SaveAsCsv", "ExportToCalendar"})
                if (QAction* action = Action(menu.get(), name); action && action->objectName() == name)
                    QVERIFY2(!action->isEnabled(), name);
        }
    }

    void copyTheSelectedLineByMenuAndByCtrlC() {
        RunSquares();
        QVERIFY(!Action(MenuOf(form->ListBox1).get(), "Copy")->isEnabled());  // nothing selected
        form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(1, 0));
        Trigger(form->ListBox1, "Copy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1      3/25/2000 6:00:00 PM"));

        QApplication::clipboard()->clear();
        form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(2, 0));
        form->ListBox1->setFocus();
        QTest::keyClick(form->ListBox1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("4      3/28/2000 6:00:00 PM"));

        Trigger(form->ListBox1, "CopyAll");
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Starting Date:  3/24/2000 6:00:00 PM\n1      3/25/2000 6:00:00 PM\n"
                                "4      3/28/2000 6:00:00 PM"));
    }

    // The same records as `horavant-cli project --start "3/24/2000 18:00"
    // --count 2 --natural-squares --output csv`.
    void saveTheProjectionAsTheCommandLinesCsv() {
        RunSquares();
        answer = Path("cycles.csv");
        Trigger(form->ListBox1, "SaveAsCsv");
        QCOMPARE(asked, QStringList{"Save as CSV"});
        QCOMPARE(FileBytes(answer), QByteArray("cycle,label,text,iso,serial\r\n"
                                               "0,,3/24/2000 6:00:00 PM,2000-03-24T18:00:00.000,36609.75\r\n"
                                               "1,1,3/25/2000 6:00:00 PM,2000-03-25T18:00:00.000,36610.75\r\n"
                                               "2,4,3/28/2000 6:00:00 PM,2000-03-28T18:00:00.000,36613.75\r\n"));
    }

    // The calendar takes its mode from the Run that filled the list, not from
    // the boxes as they stand now.
    void exportTheProjectionToACalendar() {
        RunSquares();
        form->CheckBox1->setChecked(false);
        form->CheckBox5->setChecked(true);
        answer = Path("cycles.ics");
        Trigger(form->ListBox1, "ExportToCalendar");
        const QByteArray ics = FileBytes(answer);
        QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
        QVERIFY(ics.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));
        QCOMPARE(ics.count("BEGIN:VEVENT\r\n"), 3);
        QVERIFY(ics.contains("DTSTART:20000324T180000\r\nSUMMARY:Starting Date (natural squares)\r\n"));
        QVERIFY(ics.contains("DTSTART:20000328T180000\r\nSUMMARY:Cycle 4 (natural squares)\r\n"));
        QVERIFY(!ics.contains("X-HORAVANT-COMMENT"));
        // The same Run exported again keeps its UIDs.
        const auto uids = [](const QByteArray& text) {
            QList<QByteArray> found;
            for (const QByteArray& line : text.split('\n'))
                if (line.startsWith("UID:")) found << line;
            return found;
        };
        answer = Path("again.ics");
        Trigger(form->ListBox1, "ExportToCalendar");
        QCOMPARE(uids(FileBytes(answer)), uids(ics));
        QCOMPARE(uids(ics).size(), 3);
    }

    void aCalendarPast9999CountsTheLinesLeftOut() {
        form->Edit1->setText("12/31/9999");
        form->Edit2->setText("2");
        form->Button1->click();
        answer = Path("late.ics");
        Trigger(form->ListBox1, "ExportToCalendar");
        const QByteArray ics = FileBytes(answer);
        QVERIFY(ics.contains("X-HORAVANT-COMMENT:2 lines lie outside years 1 to 9999 and were left out\r\n"));
        QCOMPARE(ics.count("BEGIN:VEVENT\r\n"), 1);
    }

    void saveTheIntervalAsCsv() {
        form->Edit6->setText("3/24/2000");
        form->Edit7->setText("5/1/2001 18:45");
        form->Button3->click();
        answer = Path("interval.csv");
        Trigger(form->ListBox2, "SaveAsCsv");
        QCOMPARE(FileBytes(answer),
                 QByteArray("unit,value,text\r\nminutes,581445,581445\r\nhours,9690.75,9690.75\r\ndays,403.781,403.781\r\n"
                        "weeks,57.683,57.683\r\nmonths,13.266,13.266\r\nyears,1.105,1.105\r\nbreakdown_years,1,1\r\n"
                        "breakdown_weeks,5,5\r\nbreakdown_days,3,3\r\nbreakdown_hours,18,18\r\n"
                        "breakdown_minutes,45,45\r\n"));
    }

    // The shift's record has the value the result was made from, to the
    // millisecond; a text typed over it is read as a date; a bad one is an error.
    void saveTheShiftAsCsv() {
        form->Edit4->setText("1/1/2000");
        form->Edit5->setText("1");
        form->RadioButton7->setChecked(true);
        form->Button4->click();
        QCOMPARE(form->Edit8->text(), QStringLiteral("1/31/2000 10:29:03 AM"));
        answer = Path("shift.csv");
        Trigger(form->Edit8, "SaveAsCsv");
        QCOMPARE(FileBytes(answer),
                 QByteArray("text,iso,serial\r\n1/31/2000 10:29:03 AM,2000-01-31T10:29:03.840,36556.43685\r\n"));

        form->Edit8->setText("3/19/2001");
        Trigger(form->Edit8, "SaveAsCsv");
        QCOMPARE(FileBytes(answer), QByteArray("text,iso,serial\r\n3/19/2001,2001-03-19T00:00:00.000,36969\r\n"));
        Trigger(form->Edit8, "CopyAll");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3/19/2001"));

        form->Edit8->setText("soon");
        const auto menu = MenuOf(form->Edit8);
        const auto boxes = CatchErrorBoxes([&] { Run(Action(menu.get(), "SaveAsCsv")); });
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(boxes.front().text, QStringLiteral("'soon' is not a valid date and time."));
    }

    void cancellingTheDialogSavesNothing() {
        RunSquares();
        answer.clear();
        Trigger(form->ListBox1, "SaveAsCsv");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
    }

    void aWriteFailureShowsTheFileAndTheReason() {
        RunSquares();
        answer = Path("no such folder/cycles.csv");
        const auto menu = MenuOf(form->ListBox1);
        const auto boxes = CatchErrorBoxes([&] { Run(Action(menu.get(), "SaveAsCsv")); });
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(boxes.front().title, QStringLiteral("Horavant"));
        QCOMPARE(boxes.front().icon, QMessageBox::Critical);
        const QString prefix = "Cannot save \"" + QDir::toNativeSeparators(answer) + "\": ";
        QVERIFY2(boxes.front().text.startsWith(prefix), qPrintable(boxes.front().text));
        QVERIFY2(boxes.front().text.size() > prefix.size() + 2, qPrintable(boxes.front().text));  // a reason
    }

    // A save that fails part-way leaves the earlier file as it was and no
    // temporary file beside it; one that succeeds replaces it whole.
    void aFileIsWrittenWholeOrNotAtAll() {
        const QString name = Path("cycles.csv");
        WriteFile(name, "earlier\n");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SaveFileWhole(name, [](TOutputBuffer& out) {
                                     out.Append(std::string(TOutputBuffer::kCapacity * 2, 'x'));
                                     throw std::runtime_error("the projection failed");
                                 }));
        QCOMPARE(FileBytes(name), QByteArray("earlier\n"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cycles.csv"});

        SaveFileWhole(name, [](TOutputBuffer& out) { out.Append("later\n"); });
        QCOMPARE(FileBytes(name), QByteArray("later\n"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cycles.csv"});
    }

    // --- The keyboard's menu ----------------------------------------------------

    void shiftF10OpensTheMenuOfTheFocusedResult_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        QTest::newRow("ListBox1") << "ListBox1" << "ExportToCalendar";
        QTest::newRow("ListBox2") << "ListBox2" << "SaveAsCsv";
        QTest::newRow("Edit8") << "Edit8" << "SaveAsCsv";
    }
    void shiftF10OpensTheMenuOfTheFocusedResult() {
        QFETCH(QString, control);
        QFETCH(QString, action);
        RunSquares();
        auto* target = form->findChild<QWidget*>(control);
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(menu->findChild<QAction*>(action));
        menu->close();
        // A plain F10 opens nothing.
        QTest::keyClick(target, Qt::Key_F10);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // --- Progress and Cancel of a long export -------------------------------------

    // Runs 5,000 cycles and saves them as CSV with the progress dialog shown
    // at once; cancel says whether Cancel is pressed when the dialog shows.
    void SaveWithProgress(bool cancel, bool* dialogShown) {
        form->Edit1->setText("3/24/2000");
        form->Edit2->setText("5000");
        form->Button1->click();
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{5001});
        SetExportProgressDelay(0);
        *dialogShown = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = form->findChild<QProgressDialog*>("ExportProgress");
            if (!dialog || !dialog->isVisible()) return;
            *dialogShown = true;
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            if (cancel) dialog->cancel();
        });
        poll.start();
        Trigger(form->ListBox1, "SaveAsCsv");
        poll.stop();
        SetExportProgressDelay(kExportProgressDelayMs);
    }

    void cancellingALongExportLeavesNoFile() {
        answer = Path("cycles.csv");
        bool shown = false;
        SaveWithProgress(true, &shown);
        QVERIFY(shown);
        QVERIFY(!QFile::exists(answer));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());  // no temporary left
        QVERIFY(!form->findChild<QProgressDialog*>("ExportProgress"));
        // The window goes on.
        form->Edit2->setText("2");
        form->Button1->click();
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{3});
    }

    void cancellingALongExportKeepsTheEarlierFile() {
        answer = Path("cycles.csv");
        WriteFile(answer, "earlier");
        bool shown = false;
        SaveWithProgress(true, &shown);
        QVERIFY(shown);
        QCOMPARE(FileBytes(answer), QByteArray("earlier"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"cycles.csv"}));
    }

    void aLongExportLeftToRunIsWrittenWhole() {
        answer = Path("cycles.csv");
        bool shown = false;
        SaveWithProgress(false, &shown);
        QVERIFY(shown);
        const QByteArray bytes = FileBytes(answer);
        QCOMPARE(bytes.count("\r\n"), 5002);  // the header and 5,001 rows
        QVERIFY(bytes.contains("\r\n5000,5000,"));
        // The same bytes as the export without the dialog.
        answer = Path("again.csv");
        Trigger(form->ListBox1, "SaveAsCsv");
        QCOMPARE(FileBytes(answer), bytes);
    }

    // A Run pressed while the export runs (the accessibility bus can press
    // Run under the modal progress dialog) fills the list anew; the file
    // still holds the list as it was when Save was chosen, line for line.
    void aRunDuringALongExportLeavesTheFileAsChosen() {
        form->Edit1->setText("3/24/2000");
        form->Edit2->setText("5000");
        form->Button1->click();
        answer = Path("before.csv");
        Trigger(form->ListBox1, "SaveAsCsv");
        const QByteArray before = FileBytes(answer);
        QCOMPARE(before.count("\r\n"), 5002);

        answer = Path("during.csv");
        SetExportProgressDelay(0);
        bool ranDuring = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = form->findChild<QProgressDialog*>("ExportProgress");
            if (ranDuring || !dialog || !dialog->isVisible()) return;
            ranDuring = true;
            form->Edit1->setText("1/1/2010");
            form->Edit2->setText("7000");
            form->Button1->click();
        });
        poll.start();
        Trigger(form->ListBox1, "SaveAsCsv");
        poll.stop();
        SetExportProgressDelay(kExportProgressDelayMs);
        QVERIFY(ranDuring);
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{7001});
        QCOMPARE(FileBytes(answer), before);
    }

    // The same while the file's name is asked for, for each list.
    void aRunWhileTheNameIsAskedLeavesTheFileAsChosen() {
        RunSquares();
        form->Button3->click();  // the interval of the boxes' dates
        const QString end = form->Edit7->text();
        answer = Path("cycles.csv");
        Trigger(form->ListBox1, "SaveAsCsv");
        const QByteArray cycles = FileBytes(answer);
        answer = Path("interval.csv");
        Trigger(form->ListBox2, "SaveAsCsv");
        const QByteArray interval = FileBytes(answer);

        // Another Run and Diff while the question is open.
        SetAskSaveFileName([this](QWidget*, const QString&, const QString&, const QString&) {
            form->Edit2->setText("40");
            form->Button1->click();
            form->Edit7->setText("1/1/2030");
            form->Button3->click();
            return answer;
        });
        answer = Path("cycles again.csv");
        Trigger(form->ListBox1, "SaveAsCsv");
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{41});
        QCOMPARE(FileBytes(answer), cycles);

        form->Edit7->setText(end);
        form->Button3->click();
        answer = Path("interval again.csv");
        Trigger(form->ListBox2, "SaveAsCsv");
        QCOMPARE(form->Edit7->text(), QStringLiteral("1/1/2030"));
        QCOMPARE(FileBytes(answer), interval);
    }

    // A long save from the menu as a right click opens it (a menu that goes
    // once closed), finished and cancelled. The save's own event loops (its
    // question, its progress) would delete that menu under the click still
    // being handled in it, so the save runs only once the click is over; the
    // menu is gone, the file is whole or absent, and the window goes on.
    void aLongSaveFromTheOpenedMenu_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("csv, finished") << "SaveAsCsv" << false;
        QTest::newRow("csv, cancelled") << "SaveAsCsv" << true;
        QTest::newRow("calendar, finished") << "ExportToCalendar" << false;
        QTest::newRow("calendar, cancelled") << "ExportToCalendar" << true;
    }
    void aLongSaveFromTheOpenedMenu() {
        QFETCH(QString, action);
        QFETCH(bool, cancel);
        form->Edit1->setText("3/24/2000");
        form->Edit2->setText("5000");
        form->Button1->click();
        answer = Path("cycles.out");
        SetExportProgressDelay(0);
        bool clicking = false;
        bool askedInTheClick = false;
        SetAskSaveFileName([&](QWidget*, const QString&, const QString&, const QString&) {
            askedInTheClick = askedInTheClick || clicking;
            return answer;
        });
        bool shown = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = form->findChild<QProgressDialog*>("ExportProgress");
            if (!dialog || !dialog->isVisible()) return;
            shown = true;
            if (cancel) dialog->cancel();
        });
        poll.start();
        emit form->ListBox1->customContextMenuRequested(QPoint(10, 10));
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* save = menu->findChild<QAction*>(action);
        QVERIFY(save);
        clicking = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
        clicking = false;
        QVERIFY(!askedInTheClick);
        QTRY_VERIFY(!menu);
        QTRY_VERIFY(shown);
        QTRY_VERIFY(!form->findChild<QProgressDialog*>("ExportProgress"));
        poll.stop();
        SetExportProgressDelay(kExportProgressDelayMs);
        QCOMPARE(QFile::exists(answer), !cancel);
        if (!cancel) QVERIFY(FileBytes(answer).contains(action == "SaveAsCsv" ? "\r\n5000,5000," : "Cycle 5000"));
        form->Edit2->setText("2");
        form->Button1->click();
        QCOMPARE(form->ListBox1Lines()->LineCount(), std::size_t{3});
    }

    void aShortExportShowsNoProgress() {
        answer = Path("cycles.csv");
        RunSquares();
        bool shown = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, [&] { shown = shown || form->findChild<QProgressDialog*>(); });
        poll.start();
        Trigger(form->ListBox1, "SaveAsCsv");
        poll.stop();
        QVERIFY(!shown);
        QVERIFY(QFile::exists(answer));
    }
};

QTEST_MAIN(ResultsExportTest)
#include "results_export_test.moc"
