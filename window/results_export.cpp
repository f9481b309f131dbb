#include "results_export.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressDialog>
#include <QSaveFile>

#include <optional>
#include <stdexcept>
#include <string>

#include "cycle_list_model.h"
#include "error_dispatch.h"
#include "export/export_records.h"
#include "export/ics_writer.h"
#include "form1.h"
#include "text/date_text.h"

namespace horavant {
namespace {

int& ExportProgressDelay() {
    static int delay = kExportProgressDelayMs;
    return delay;
}

TAskSaveFileName& AskSaveFileName() {
    static TAskSaveFileName ask;
    return ask;
}

QString AskWithDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& name) {
    QFileDialog dialog(parent, caption, name, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QFileInfo(name).suffix());
    // Replacing a file is confirmed in the dialog (the default, said here).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString AskFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& name) {
    const TAskSaveFileName& ask = AskSaveFileName();
    return ask ? ask(parent, caption, filter, name) : AskWithDialog(parent, caption, filter, name);
}

std::function<void(TForm1&)>& ShowOnChart() {
    static std::function<void(TForm1&)> show;
    return show;
}

// Hands the buffer's bytes to the file being saved.
class TSaveFileWriter : public TByteWriter {
public:
    explicit TSaveFileWriter(QSaveFile& file) : file_(file) {}
    void Write(const char* data, std::size_t size) override {
        while (size > 0) {
            const qint64 written = file_.write(data, static_cast<qint64>(size));
            if (written <= 0) throw TWriteError(file_.errorString().toStdString());
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

private:
    QSaveFile& file_;
};

std::runtime_error SaveError(const QString& fileName, const QString& reason) {
    return std::runtime_error("Cannot save \"" + QDir::toNativeSeparators(fileName).toStdString() +
                              "\": " + reason.toStdString());
}

QString LinesText(const TLineListModel& lines) {
    QString text;
    for (std::size_t i = 0; i < lines.LineCount(); ++i) {
        const std::string_view line = lines.Line(i);
        if (i > 0) text += QLatin1Char('\n');
        text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    return text;
}

// The selected line of a list, if one is.
std::optional<std::size_t> SelectedLine(QListView* list) {
    const QModelIndexList selected = list->selectionModel() ? list->selectionModel()->selectedIndexes()
                                                            : QModelIndexList();
    if (selected.isEmpty()) return std::nullopt;
    return static_cast<std::size_t>(selected.constFirst().row());
}

void CopySelectedLine(QListView* list, const TLineListModel& lines) {
    if (const auto row = SelectedLine(list); row && *row < lines.LineCount()) {
        const std::string_view line = lines.Line(*row);
        QApplication::clipboard()->setText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
}

// Asks for a file name and saves; nothing when the user cancels, either the
// question or the export's progress.
void AskAndSave(QWidget* parent, const QString& caption, const QString& filter, const QString& name,
                std::size_t records, const std::function<void(TOutputBuffer&, TExportProgress&)>& write) {
    const QString fileName = AskFileName(parent, caption, filter, name);
    if (fileName.isEmpty()) return;
    TExportProgress progress(parent, records);
    try {
        SaveFileWhole(fileName, [&](TOutputBuffer& out) { write(out, progress); });
    } catch (const TExportCancelled&) {
        // The temporary file went with the unfinished save.
    }
}

const QString kCsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

void SaveProjectionCsv(TForm1& form, const TCycleListSnapshot& lines) {
    AskAndSave(&form, QStringLiteral("Save as CSV"), kCsvFilter, QStringLiteral("cycles.csv"), lines.LineCount(),
               [&](TOutputBuffer& out, TExportProgress& progress) {
                   TProjectionWriter writer(out, TOutputFormat::Csv);
                   writer.Clear();
                   for (std::size_t i = 0; i < lines.LineCount(); ++i) {
                       progress.Step(i);
                       writer.Append(lines.CycleLine(i));
                   }
                   writer.Finish();
               });
}

void SaveIntervalCsv(TForm1& form, const TIntervalListSnapshot& lines) {
    AskAndSave(&form, QStringLiteral("Save as CSV"), kCsvFilter, QStringLiteral("interval.csv"), lines.LineCount(),
               [&](TOutputBuffer& out, TExportProgress&) {
                   TIntervalWriter writer(out, TOutputFormat::Csv);
                   writer.Clear();
                   for (std::size_t i = 0; i < lines.LineCount(); ++i) writer.Append(lines.IntervalLine(i));
                   writer.Finish();
               });
}

// The value the result was made from while Edit8 shows its text; a text
// typed over it is read as a date.
TSerialDateTime ShiftValue(const TForm1& form, const std::string& text) {
    return form.ShiftResult() && form.ShiftResult()->text == text ? form.ShiftResult()->value : DateTimeFromText(text);
}

void SaveShiftCsv(TForm1& form, const std::string& text, TSerialDateTime value) {
    AskAndSave(&form, QStringLiteral("Save as CSV"), kCsvFilter, QStringLiteral("shift.csv"), 1,
               [&](TOutputBuffer& out, TExportProgress&) { WriteShiftRecord(out, TOutputFormat::Csv, text, value); });
}

void ExportCalendar(TForm1& form, const TCycleListSnapshot& lines) {
    const TRunInputs& run = lines.RunInputs();
    AskAndSave(&form, QStringLiteral("Export to Calendar"),
               QStringLiteral("iCalendar files (*.ics);;All files (*)"), QStringLiteral("cycles.ics"),
               2 * lines.LineCount(), [&](TOutputBuffer& out, TExportProgress& progress) {
                   // The count of the lines left out stands before the events.
                   TIcsOmittedCounter counter;
                   for (std::size_t i = 0; i < lines.LineCount(); ++i) {
                       progress.Step(i);
                       counter.Append(lines.CycleLine(i));
                   }
                   TIcsCalendarStream calendar(out, CycleOptionsOf(run), IcsRunKey(run), IcsUtcStampNow(),
                                               counter.Omitted());
                   calendar.Clear();
                   for (std::size_t i = 0; i < lines.LineCount(); ++i) {
                       progress.Step(lines.LineCount() + i);
                       calendar.Append(lines.CycleLine(i));
                   }
                   calendar.Finish();
               });
}

QAction* AddAction(QMenu* menu, const char* name, const QString& text, bool enabled, std::function<void()> run) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { Dispatch(run); });
    return action;
}

// A save asks for a file and may show its progress, each an event loop of
// its own; in one of them the closed menu, which deletes itself, would go
// while its click is still being handled. So the save runs once the menu's
// handling is over, from the window's own queue. What it saves is taken
// when it is chosen (prepare makes the save from it): events that run
// meanwhile, a Run pressed through the accessibility bus among them, may
// fill the list again, and the file still holds the list that was chosen.
QAction* AddSaveAction(QMenu* menu, TForm1& form, const char* name, const QString& text, bool enabled,
                       std::function<std::function<void()>()> prepare) {
    TForm1* f = &form;
    return AddAction(menu, name, text, enabled, [f, prepare = std::move(prepare)] {
        QMetaObject::invokeMethod(f, [save = prepare()] { Dispatch(save); }, Qt::QueuedConnection);
    });
}

}  // namespace

void SetAskSaveFileName(TAskSaveFileName ask) { AskSaveFileName() = std::move(ask); }

void SetExportProgressDelay(int milliseconds) { ExportProgressDelay() = milliseconds; }

struct TExportProgress::TState {
    QWidget* parent;
    std::size_t records;
    QElapsedTimer clock;
    std::unique_ptr<QProgressDialog> dialog;
    bool shown = false;
    qint64 updated = 0;  // when the dialog was last brought up to date
};

TExportProgress::TExportProgress(QWidget* parent, std::size_t records)
    : state_(new TState{parent, records, {}, nullptr, false, 0}) {
    state_->clock.start();
}

TExportProgress::~TExportProgress() = default;

void TExportProgress::Step(std::size_t done) {
    // The clock is looked at every 1024 records, which costs nothing.
    if (done % 1024 != 0) return;
    TState& s = *state_;
    if (!s.dialog) {
        if (s.clock.elapsed() < ExportProgressDelay()) return;
        s.dialog = std::make_unique<QProgressDialog>(QStringLiteral("Saving..."), QStringLiteral("Cancel"), 0, 1000,
                                                     s.parent);
        s.dialog->setObjectName(QStringLiteral("ExportProgress"));
        s.dialog->setWindowTitle(ApplicationTitle());
        // The window takes no input meanwhile: the lines being saved stay.
        s.dialog->setWindowModality(Qt::ApplicationModal);
        s.dialog->setAutoReset(false);
        s.dialog->setAutoClose(false);
        s.dialog->setMinimumDuration(0);
        s.dialog->show();
    }
    // The dialog is kept up to date some twenty times a second, which keeps
    // the export's own time nearly what it is without it.
    const qint64 now = s.clock.elapsed();
    if (s.shown && now - s.updated < 50) return;
    s.shown = true;
    s.updated = now;
    s.dialog->setValue(s.records ? static_cast<int>(1000.0 * static_cast<double>(done) / s.records) : 0);
    QCoreApplication::processEvents();
    if (s.dialog->wasCanceled()) throw TExportCancelled{};
}

void SaveFileWhole(const QString& fileName, const std::function<void(TOutputBuffer&)>& write) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw SaveError(fileName, file.errorString());
    TSaveFileWriter writer(file);
    TOutputBuffer out(writer);
    try {
        write(out);
        out.Flush();
    } catch (const TWriteError& error) {
        // The temporary file goes with the QSaveFile; the old file stays.
        throw SaveError(fileName, QString::fromStdString(error.what()));
    }
    if (!file.commit()) throw SaveError(fileName, file.errorString());
}

QMenu* CreateResultsMenu(TForm1& form, QWidget* control, QWidget* parent) {
    TForm1* f = &form;
    if (control == form.Edit8) {
        // The edit box keeps its own menu (Undo, Cut, Copy, Paste...), then
        // the result's.
        QMenu* menu = form.Edit8->createStandardContextMenu();
        menu->setParent(parent, menu->windowFlags());
        menu->addSeparator();
        const bool filled = !form.Edit8->text().isEmpty();
        AddAction(menu, "CopyAll", QStringLiteral("Copy All"), filled,
                  [f] { QApplication::clipboard()->setText(f->Edit8->text()); });
        AddSaveAction(menu, form, "SaveAsCsv", QStringLiteral("Save as CSV..."), filled, [f] {
            const std::string text = f->Edit8->text().toStdString();
            const TSerialDateTime value = ShiftValue(*f, text);
            return [f, text, value] { SaveShiftCsv(*f, text, value); };
        });
        return menu;
    }
    auto* list = qobject_cast<QListView*>(control);
    if (!list || (list != form.ListBox1 && list != form.ListBox2)) return nullptr;
    const bool projection = list == form.ListBox1;
    const TLineListModel& lines = projection ? static_cast<const TLineListModel&>(*form.ListBox1Lines())
                                             : *form.ListBox2Lines();
    const bool filled = lines.LineCount() > 0;

    auto* menu = new QMenu(parent);
    const TLineListModel* model = &lines;
    QAction* copy = AddAction(menu, "Copy", QStringLiteral("Copy"), SelectedLine(list).has_value(),
                              [list, model] { CopySelectedLine(list, *model); });
    // The list's own Ctrl+C does the same; the menu shows the key.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    AddAction(menu, "CopyAll", QStringLiteral("Copy All"), filled,
              [model] { QApplication::clipboard()->setText(LinesText(*model)); });
    menu->addSeparator();
    if (projection) {
        AddSaveAction(menu, form, "SaveAsCsv", QStringLiteral("Save as CSV..."), filled, [f] {
            return [f, lines = f->ListBox1Lines()->Snapshot()] { SaveProjectionCsv(*f, lines); };
        });
        AddSaveAction(menu, form, "ExportToCalendar", QStringLiteral("Export to Calendar..."), filled, [f] {
            return [f, lines = f->ListBox1Lines()->Snapshot()] { ExportCalendar(*f, lines); };
        });
        if (ShowOnChart()) {
            menu->addSeparator();
            QAction* chart = AddAction(menu, "ShowOnChart", QStringLiteral("Show on Chart"), true,
                                       [f] { ShowOnChart()(*f); });
            chart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
            chart->setShortcutContext(Qt::WidgetShortcut);
        }
    } else {
        AddSaveAction(menu, form, "SaveAsCsv", QStringLiteral("Save as CSV..."), filled, [f] {
            return [f, lines = f->ListBox2Lines()->Snapshot()] { SaveIntervalCsv(*f, lines); };
        });
    }
    return menu;
}

void InstallResultsExport(TForm1& form) {
    TForm1* f = &form;
    for (QListView* list : {form.ListBox1, form.ListBox2}) {
        const TLineListModel* lines =
            list == form.ListBox1 ? static_cast<const TLineListModel*>(form.ListBox1Lines()) : form.ListBox2Lines();
        auto* copy = new QAction(QStringLiteral("Copy"), list);
        copy->setObjectName(QStringLiteral("CopyLine"));
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(copy, &QAction::triggered, list,
                         [list, lines] { Dispatch([&] { CopySelectedLine(list, *lines); }); });
        list->addAction(copy);
    }
    // An action of the window, not a control: the layout stays as it is.
    auto* chart = new QAction(QStringLiteral("Show on Chart"), &form);
    chart->setObjectName(QStringLiteral("ShowOnChartKey"));
    chart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    chart->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(chart, &QAction::triggered, &form, [f] {
        if (ShowOnChart()) Dispatch([f] { ShowOnChart()(*f); });
    });
    form.addAction(chart);
    for (QWidget* control : {static_cast<QWidget*>(form.ListBox1), static_cast<QWidget*>(form.ListBox2),
                             static_cast<QWidget*>(form.Edit8)}) {
        // Shift+F10 does what the Menu key does: the menu at the current
        // line, or at the edit box's cursor.
        auto* menuKey = new QAction(QStringLiteral("Context Menu"), control);
        menuKey->setObjectName(QStringLiteral("ContextMenuKey"));
        menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
        menuKey->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(menuKey, &QAction::triggered, control, [control] {
            // A list's place is in its viewport, as the mouse gives it.
            QPoint at;
            if (auto* list = qobject_cast<QListView*>(control)) {
                const QRect line = list->visualRect(list->currentIndex());
                at = line.isValid() ? line.center() : QPoint(0, 0);
            } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            }
            emit control->customContextMenuRequested(at);
        });
        control->addAction(menuKey);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(control, &QWidget::customContextMenuRequested, control, [f, control](const QPoint& at) {
            QMenu* menu = CreateResultsMenu(*f, control, control);
            if (!menu) return;
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // A list gives the place in its viewport.
            auto* list = qobject_cast<QListView*>(control);
            menu->popup(list ? list->viewport()->mapToGlobal(at) : control->mapToGlobal(at));
        });
    }
}

QString AskFileNameForSaving(QWidget* parent, const QString& caption, const QString& filter, const QString& name) {
    return AskFileName(parent, caption, filter, name);
}

void SetShowOnChart(std::function<void(TForm1&)> show) { ShowOnChart() = std::move(show); }

}  // namespace horavant
