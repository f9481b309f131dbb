#pragma once
// The results where traders use them: a context menu on ListBox1, ListBox2
// and Edit8 (Copy, Copy All, Save as CSV..., and on ListBox1 Export to
// Calendar...), and Ctrl+C on a selected list line. The files are the
// command line's records (export_records.h, ics_writer.h).
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

#include "export/export_buffer.h"

class QMenu;
class QWidget;

namespace horavant {

class TForm1;

// Asks for the name of a file to save to; empty when the user cancels. The
// standard one is the platform's save dialog, which asks before it lets a
// file be replaced.
using TAskSaveFileName =
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter, const QString& name)>;

// Replaces the question (the tests give a fixed name); an empty function
// brings the dialog back.
void SetAskSaveFileName(TAskSaveFileName ask);

// Asks for the name of a file to save to, through the question set above
// (or the dialog); empty when the user cancels.
QString AskFileNameForSaving(QWidget* parent, const QString& caption, const QString& filter, const QString& name);

// What "Show on Chart" does (the item of ListBox1's menu, and Ctrl+G in the
// window): set by the program that has a chart. Without it the menu has no
// such item and the key does nothing.
void SetShowOnChart(std::function<void(TForm1&)> show);

// Writes a file whole or not at all: into a temporary file beside it, renamed
// into place when every byte is written. A failure leaves any earlier file as
// it was and raises std::runtime_error with the file's name and the system's
// reason.
void SaveFileWhole(const QString& fileName, const std::function<void(TOutputBuffer&)>& write);

// An export that has run this long shows a progress dialog with Cancel;
// Cancel leaves no file behind (an earlier file stays as it was). Tests
// shorten the delay.
inline constexpr int kExportProgressDelayMs = 500;
void SetExportProgressDelay(int milliseconds);

// Told of every record an export writes; throws TExportCancelled when the
// user cancels the export's progress dialog.
class TExportProgress {
public:
    TExportProgress(QWidget* parent, std::size_t records);
    ~TExportProgress();
    TExportProgress(const TExportProgress&) = delete;
    TExportProgress& operator=(const TExportProgress&) = delete;
    void Step(std::size_t done);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
struct TExportCancelled {};

// The context menu of ListBox1, ListBox2 or Edit8, owned by parent; its
// actions are named "Copy", "CopyAll", "SaveAsCsv", "ExportToCalendar" and,
// when a chart is there to show, "ShowOnChart".
// An action that fails shows the window's error box. The saves run from the
// window's queue once the menu's own handling is over.
QMenu* CreateResultsMenu(TForm1& form, QWidget* control, QWidget* parent);

// Gives the three controls their menu (the Menu key and Shift+F10 open it
// too), the lists Ctrl+C and the window Ctrl+G (Show on Chart).
void InstallResultsExport(TForm1& form);

}  // namespace horavant
