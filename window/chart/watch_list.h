#pragma once
// View > Watch List: the clusters due next across the user's markets. The
// user keeps a list of price files and folders and chooses a template (a
// study read as a template); every file is scanned with it on worker threads
// (ScanFiles), off the window's thread, and the clusters due in the sessions
// after each file's last bar are listed: symbol, peak, sessions away, score
// and pivots, sorted by any column. Files that cannot be read are listed with
// their reason. The scan runs again when a watched file or folder changes,
// and a cluster that comes within the chosen number of sessions raises a
// desktop notification once (the clusters told are kept in the settings;
// many at once are told in one).
// A double-click opens the chart on the row's file with the template
// resolved for it.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clusters/scan.h"
#include "clusters/study.h"

class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class QTableWidget;
class QTimer;
template <typename T>
class QFutureWatcher;

namespace horavant::chart {

class TChartWindow;

// Raises desktop notifications. Notify tells done "" once the notification
// was taken, else why it could not be.
class TNotifier {
public:
    virtual ~TNotifier() = default;
    virtual void Notify(const QString& summary, const QString& body, std::function<void(const QString&)> done) = 0;
};

// The freedesktop notification service (org.freedesktop.Notifications) on
// the session bus, asked without waiting for its answer.
class TDesktopNotifier : public TNotifier {
public:
    void Notify(const QString& summary, const QString& body, std::function<void(const QString&)> done) override;
};

// What one scan found: the files scanned (in the order of the records' File
// places) and the scan's result; or why there was no scan (no template, a
// template that cannot be read).
struct TWatchScan {
    std::vector<std::string> Files;
    TScanResult Result;
    QString Fault;
};

// Reads the template, expands the paths (folders to their price files) and
// scans them; any fault is kept in Fault, never raised.
TWatchScan ScanWatchList(const QStringList& paths, const QString& templatePath, int ahead);

// The key a cluster is told once by: its file and its peak day.
QString NotifiedKey(const std::string& file, TSerialDateTime peak);

class TWatchListWindow : public QWidget {
    Q_OBJECT

public:
    // The list, the template and the clusters told are kept in settings.
    TWatchListWindow(QSettings& settings, std::shared_ptr<TNotifier> notifier, QWidget* parent = nullptr);
    ~TWatchListWindow() override;

    // The table's columns.
    enum TColumn { kSymbol, kPeak, kAway, kScore, kPivots, kColumns };

    // The user's list: files and folders (absolute), each once.
    QStringList Paths() const { return paths_; }
    void AddPaths(const QStringList& paths);
    void RemovePath(int row);
    QString TemplatePath() const { return template_; }
    void SetTemplate(const QString& path);
    void SetAhead(int sessions);
    // Notified when a cluster is at most this many sessions away (0: never).
    void SetNotifyWithin(int sessions);

    // Scans again, on worker threads; asked while a scan runs, it runs once
    // more after it.
    void Refresh();
    bool Scanning() const { return running_; }
    // The last scan shown.
    const TWatchScan& LastScan() const { return scan_; }
    // The price file of a row of the table as sorted now.
    QString FileOfRow(int row) const;
    // The template resolved for a price file, as the chart opens it.
    TStudy ResolvedStudyFor(const QString& pricePath) const;

    QListWidget* List;
    QPushButton* AddFiles;
    QPushButton* AddFolder;
    QPushButton* Remove;
    QLineEdit* Template;
    QPushButton* ChooseTemplate;
    QSpinBox* Ahead;
    QSpinBox* NotifyWithin;
    QPushButton* RefreshButton;
    QTableWidget* Table;
    QPlainTextEdit* Refused;
    QLabel* Status;

signals:
    // A scan was shown.
    void Refreshed();
    // A row was double-clicked: the chart opens this price file's study.
    void OpenAsked(const QString& pricePath);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Show(TWatchScan scan);
    void NotifyDue();
    // One notification for the clusters of keys, kept as told once taken.
    void Tell(const QString& summary, const QString& body, const QStringList& keys);
    void Watch();
    void KeepSettings();
    void ShowStatus();

    QSettings& settings_;
    std::shared_ptr<TNotifier> notifier_;
    QStringList paths_;
    QString template_;
    TWatchScan scan_;
    QString scanned_;  // when, and what it found
    QString notices_;  // why notifications could not be raised
    std::set<QString> notified_, pending_;
    bool running_ = false, again_ = false;
    QFutureWatcher<TWatchScan>* future_;
    QFileSystemWatcher* watcher_;
    QTimer* changed_;  // a burst of changes gives one scan
};

// View > Watch List of the chart window: the window (made once) shown, its
// double-click opening the chart on the file with its resolved study.
TWatchListWindow& ShowWatchList(TChartWindow& chart);

}  // namespace horavant::chart
