/*
 * Lists the clusters due in a set of watched price files and tells those near enough on the
 * desktop. A change of paths, template or look-ahead, or a change on disk, leads to Refresh, which
 * runs ScanWatchList on a pool thread; its result comes back to Show on the window's thread, which
 * fills the table, renews the file watches and lets NotifyDue pick the clusters to tell. One scan
 * runs at a time, and requests made meanwhile are folded into one more. Clusters told are kept in
 * the settings, so that a restart does not repeat them.
 */
#include "watch_list.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "base/extended.h"
#include "base/iso_date.h"
#include "chart_settings.h"
#include "chart_window.h"
#include "clusters/template.h"
#include "error_dispatch.h"
#include "sessions/calendars.h"

namespace horavant::chart {
namespace {

const QString kPathsKey = QStringLiteral("watchList/paths");
const QString kTemplateKey = QStringLiteral("watchList/template");
const QString kAheadKey = QStringLiteral("watchList/ahead");
const QString kWithinKey = QStringLiteral("watchList/notifyWithin");
const QString kNotifiedKey = QStringLiteral("watchList/notified");
// The clusters told that are kept: far more than a watch list's clusters in
// view, so that none is told twice, and the oldest forgotten.
constexpr int kNotifiedKept = 5000;
// More clusters newly near than this are told in one notification, which
// names the first few.
constexpr std::size_t kSeparateNotifications = 5;
constexpr int kNamedInSummary = 8;

QString Local(const std::string& text) { return QString::fromStdString(text); }
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString DayText(TSerialDateTime day) { return Local(IsoDateText(DayOf(day))); }

// Paths are compared as text, so each is first made absolute and loses its "." and ".." parts;
// symbolic links are not resolved.
QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A cell that sorts by its number, not its text.
QTableWidgetItem* NumberItem(int value) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

void TDesktopNotifier::Notify(const QString& summary, const QString& body, std::function<void(const QString&)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // On either path done is called once, with an empty text for success and a reason otherwise.
    // Here it is called before Notify returns, while a bus reply calls it later from the event
    // loop, so callers must cope with both.
    if (!bus.isConnected()) {
        done(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << QStringLiteral("Horavant") << 0u << QStringLiteral("horavant") << summary << body << QStringList()
         << QVariantMap() << -1;
    // The watcher has no parent and deletes itself once the reply is in, so the call does not
    // depend on the window that asked for it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<unsigned> reply = *w;
                         w->deleteLater();
                         if (!reply.isError()) return done(QString());
                         done(reply.error().type() == QDBusError::ServiceUnknown
                                  ? QStringLiteral("no notification service")
                                  : QStringLiteral("the notification service: ") + reply.error().message());
                     });
}

TWatchScan ScanWatchList(const QStringList& paths, const QString& templatePath, int ahead) {
    // The scan runs on a pool thread, and floating-point control state belongs to each thread, so
    // the setup is done here, before any calculation.
    InitFloatingPointEnvironment();
    TWatchScan scan;
    if (templatePath.isEmpty()) {
        scan.Fault = QStringLiteral("Choose a template: a study whose pivots count back from each file's last pivot.");
        return scan;
    }
    try {
        const TStudy t = ReadTemplateFile(Native(templatePath));
        std::vector<std::string> native, listing;
        for (const QString& path : paths) native.push_back(Native(path));
        scan.Files = ExpandScanPaths(native, listing);
        scan.Result = ScanFiles(t, scan.Files, ahead);
        scan.Result.Refused.insert(scan.Result.Refused.begin(), listing.begin(), listing.end());
    } catch (const Exception& e) {
        // Whatever was gathered before the failure is dropped, so that a Fault comes with no files
        // or records. Turning the exception into a Fault also keeps it from being thrown again by
        // future_->result().
        scan = {};
        scan.Fault = Local(e.Message());
    } catch (const std::exception& e) {
        scan = {};
        scan.Fault = QString::fromLocal8Bit(e.what());
    }
    return scan;
}

QString NotifiedKey(const std::string& file, TSerialDateTime peak) {
    // The key holds the file and the peak's day but not the score, so a cluster whose score
    // changes is not told again, while one whose peak moves to another day is.
    return Absolute(QFile::decodeName(file.c_str())) + QLatin1Char('|') + DayText(peak);
}

TWatchListWindow::TWatchListWindow(QSettings& settings, std::shared_ptr<TNotifier> notifier, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(settings), notifier_(std::move(notifier)) {
    setObjectName(QStringLiteral("WatchList"));
    setWindowTitle(QStringLiteral("Watch List"));
    resize(820, 640);

    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("WatchedPaths"));
    List->setAccessibleName(QStringLiteral("Watched files and folders"));
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddFiles = new QPushButton(QStringLiteral("Add &Files..."), this);
    AddFolder = new QPushButton(QStringLiteral("Add F&older..."), this);
    Remove = new QPushButton(QStringLiteral("&Remove"), this);
    Template = new QLineEdit(this);
    Template->setObjectName(QStringLiteral("TemplatePath"));
    Template->setReadOnly(true);
    Template->setPlaceholderText(QStringLiteral("no template chosen"));
    ChooseTemplate = new QPushButton(QStringLiteral("Choose &Template..."), this);
    Ahead = new QSpinBox(this);
    Ahead->setObjectName(QStringLiteral("Ahead"));
    Ahead->setRange(1, kMaxScanAhead);
    Ahead->setSuffix(QStringLiteral(" sessions"));
    NotifyWithin = new QSpinBox(this);
    NotifyWithin->setObjectName(QStringLiteral("NotifyWithin"));
    NotifyWithin->setRange(0, kMaxScanAhead);
    NotifyWithin->setSuffix(QStringLiteral(" sessions"));
    NotifyWithin->setSpecialValueText(QStringLiteral("never"));
    RefreshButton = new QPushButton(QStringLiteral("Scan &Now"), this);

    Table = new QTableWidget(0, kColumns, this);
    Table->setObjectName(QStringLiteral("WatchTable"));
    Table->setAccessibleName(QStringLiteral("Clusters due"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Next cluster (peak)"),
                                      QStringLiteral("Sessions away"), QStringLiteral("Score"),
                                      QStringLiteral("Pivots")});
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    // Set before sorting is switched on, so that the table starts with the earliest peak on top;
    // the peaks are cells of text, and ISO days sort in date order as such.
    Table->horizontalHeader()->setSortIndicator(kPeak, Qt::AscendingOrder);
    Table->setSortingEnabled(true);
    Refused = new QPlainTextEdit(this);
    Refused->setObjectName(QStringLiteral("RefusedFiles"));
    Refused->setAccessibleName(QStringLiteral("Files refused"));
    Refused->setReadOnly(true);
    Refused->setMaximumHeight(110);
    Refused->setPlaceholderText(QStringLiteral("Files that cannot be read are listed here with the reason."));
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("WatchStatus"));
    Status->setWordWrap(true);

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(AddFiles);
    listButtons->addWidget(AddFolder);
    listButtons->addWidget(Remove);
    listButtons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(List, 1);
    listRow->addLayout(listButtons);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(Template, 1);
    templateRow->addWidget(ChooseTemplate);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Template:"), templateRow);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(Ahead);
    numbers->addSpacing(16);
    numbers->addWidget(new QLabel(QStringLiteral("Notify within:"), this));
    numbers->addWidget(NotifyWithin);
    numbers->addStretch();
    numbers->addWidget(RefreshButton);
    form->addRow(QStringLiteral("Look ahead:"), numbers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Price files and folders:"), this));
    layout->addLayout(listRow, 1);
    layout->addLayout(form);
    layout->addWidget(Table, 3);
    layout->addWidget(new QLabel(QStringLiteral("Files refused, and warnings:"), this));
    layout->addWidget(Refused);
    layout->addWidget(Status);

    // The saved values are loaded before the valueChanged connections further down, as otherwise a
    // setValue here would write the settings back while they are only half read. Row i of List is
    // paths_[i], which RemovePath relies on, so duplicates go before the list is filled.
    paths_ = settings_.value(kPathsKey).toStringList();
    paths_.removeDuplicates();
    List->addItems(paths_);
    template_ = settings_.value(kTemplateKey).toString();
    Template->setText(template_);
    Ahead->setValue(settings_.value(kAheadKey, kDefaultScanAhead).toInt());
    NotifyWithin->setValue(settings_.value(kWithinKey, 3).toInt());
    for (const QString& key : settings_.value(kNotifiedKey).toStringList()) notified_.insert(key);

    future_ = new QFutureWatcher<TWatchScan>(this);
    // The signal arrives on the window's thread, so Show may touch the widgets and flags without a
    // lock.
    connect(future_, &QFutureWatcherBase::finished, this, [this] { Show(future_->result()); });
    watcher_ = new QFileSystemWatcher(this);
    changed_ = new QTimer(this);
    changed_->setSingleShot(true);
    // Each start begins the wait again, so a burst of file events makes one scan: changes at 0,
    // 100 and 250 ms lead to a Refresh at about 550 ms.
    changed_->setInterval(300);
    connect(changed_, &QTimer::timeout, this, &TWatchListWindow::Refresh);
    connect(watcher_, &QFileSystemWatcher::fileChanged, changed_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, changed_, qOverload<>(&QTimer::start));

    connect(AddFiles, &QPushButton::clicked, this, [this] {
        AddPaths(QFileDialog::getOpenFileNames(this, QStringLiteral("Add Price Files"), QString(),
                                               QStringLiteral("Price files (*.csv *.txt *.CSV *.TXT);;All files (*)")));
    });
    connect(AddFolder, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add a Folder of Price Files"));
        if (!folder.isEmpty()) AddPaths({folder});
    });
    connect(Remove, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem*> chosen = List->selectedItems();
        std::vector<int> rows;
        for (QListWidgetItem* item : chosen) rows.push_back(List->row(item));
        // Sorting through reverse iterators puts the highest row first, so the rows still to go
        // keep their numbers: with 1 and 3 chosen, taking out 1 first would turn 3 into 2. Each
        // RemovePath asks for a scan, but Refresh folds the later requests into one.
        std::sort(rows.rbegin(), rows.rend());
        for (const int row : rows) RemovePath(row);
    });
    connect(ChooseTemplate, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a Template"), template_,
                                                          QStringLiteral("Studies (*.json);;All files (*)"));
        if (!path.isEmpty()) SetTemplate(path);
    });
    connect(Ahead, &QSpinBox::valueChanged, this, &TWatchListWindow::SetAhead);
    connect(NotifyWithin, &QSpinBox::valueChanged, this, &TWatchListWindow::SetNotifyWithin);
    connect(RefreshButton, &QPushButton::clicked, this, &TWatchListWindow::Refresh);
    connect(Table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        const QString file = FileOfRow(row);
        if (!file.isEmpty()) emit OpenAsked(file);
    });
    ShowStatus();
}

TWatchListWindow::~TWatchListWindow() {
    // A scan still running keeps its own copies and ends on its own.
    disconnect(future_, nullptr, this, nullptr);
}

void TWatchListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starts a scan unasked while none has ended yet and both a path and a template are at hand;
    // afterwards scanned_ has text, and showing the window again does not scan.
    if (!running_ && scanned_.isEmpty() && !paths_.isEmpty() && !template_.isEmpty()) Refresh();
}

void TWatchListWindow::KeepSettings() {
    settings_.setValue(kPathsKey, paths_);
    settings_.setValue(kTemplateKey, template_);
    settings_.setValue(kAheadKey, Ahead->value());
    settings_.setValue(kWithinKey, NotifyWithin->value());
}

void TWatchListWindow::AddPaths(const QStringList& paths) {
    bool added = false;
    for (const QString& path : paths) {
        const QString absolute = Absolute(path);
        if (path.isEmpty() || paths_.contains(absolute)) continue;
        paths_ << absolute;
        List->addItem(absolute);
        added = true;
    }
    if (!added) return;
    KeepSettings();
    Refresh();
}

void TWatchListWindow::RemovePath(int row) {
    if (row < 0 || row >= paths_.size()) return;
    paths_.removeAt(row);
    delete List->takeItem(row);
    KeepSettings();
    Refresh();
}

void TWatchListWindow::SetTemplate(const QString& path) {
    template_ = path.isEmpty() ? QString() : Absolute(path);
    Template->setText(template_);
    KeepSettings();
    Refresh();
}

void TWatchListWindow::SetAhead(int sessions) {
    // Serves both as setter and as the box's own valueChanged handler. A new value goes to the
    // box, whose signal calls this again with equal values and so reaches the other branch once.
    // The box clamps: when it stands at 1, SetAhead(0) changes nothing, sends no signal and so
    // neither saves nor scans.
    if (Ahead->value() != sessions) Ahead->setValue(sessions);  // tells this again
    else {
        KeepSettings();
        Refresh();
    }
}

void TWatchListWindow::SetNotifyWithin(int sessions) {
    if (NotifyWithin->value() != sessions) NotifyWithin->setValue(sessions);
    else {
        KeepSettings();
        // No scan is needed, as the last one's records are kept: raising the number from 3 to 5
        // tells the clusters 4 and 5 sessions away at once.
        NotifyDue();
    }
}

void TWatchListWindow::Refresh() {
    if (running_) {
        // However many requests come during a scan, they set one flag, and Show starts one further
        // scan with the settings as they are by then.
        again_ = true;
        return;
    }
    running_ = true;
    again_ = false;
    ShowStatus();
    // QtConcurrent::run copies its arguments, so paths_ and template_ can be changed while the
    // scan works on the old ones.
    future_->setFuture(QtConcurrent::run(ScanWatchList, paths_, template_, Ahead->value()));
}

QString TWatchListWindow::FileOfRow(int row) const {
    // Sorting reorders the rows, so a row number is no index into the records; the file is read
    // from the symbol cell, where Show put it. A row that does not exist gives an empty string.
    const QTableWidgetItem* item = Table->item(row, kSymbol);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

TStudy TWatchListWindow::ResolvedStudyFor(const QString& pricePath) const {
    if (template_.isEmpty()) throw Exception("Choose a template first");
    // Read anew from disk, so the study follows the template and look-ahead as they are now, which
    // may differ from those of the scan shown.
    const TStudy t = ReadTemplateFile(Native(template_));
    return ResolveTemplateFor(t, LoadTemplateCalendar(t), Native(pricePath), Ahead->value()).Study;
}

void TWatchListWindow::Show(TWatchScan scan) {
    running_ = false;
    scan_ = std::move(scan);
    // The rows in the scan's order, then sorted as the user last chose.
    Table->setSortingEnabled(false);
    Table->setRowCount(0);
    const std::vector<TScanRecord>& records = scan_.Result.Records;
    Table->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < Table->rowCount(); ++row) {
        const TScanRecord& r = records[static_cast<std::size_t>(row)];
        auto* symbol = new QTableWidgetItem(Local(r.Symbol));
        const QString file = QFile::decodeName(scan_.Files.at(r.File).c_str());
        symbol->setData(Qt::UserRole, file);
        symbol->setToolTip(file);
        Table->setItem(row, kSymbol, symbol);
        auto* peak = new QTableWidgetItem(DayText(r.Peak));
        peak->setToolTip(QStringLiteral("From %1 to %2").arg(DayText(r.First), DayText(r.Last)));
        Table->setItem(row, kPeak, peak);
        Table->setItem(row, kAway, NumberItem(r.Away));
        Table->setItem(row, kScore, NumberItem(r.Score));
        Table->setItem(row, kPivots, NumberItem(r.Pivots));
    }
    // Switched on only when the rows are full: with sorting active, setting a cell in the sorted
    // column can move the row, and the next cells would land in another.
    Table->setSortingEnabled(true);
    Table->resizeColumnsToContents();
    Refused->setPlainText(Local([&] {
        std::string text;
        for (const std::string& line : scan_.Result.Refused) text += line + '\n';
        for (const std::string& line : scan_.Result.Warnings) text += "Warning: " + line + '\n';
        return text;
    }()));
    scanned_ = scan_.Fault.isEmpty()
                   ? QStringLiteral("%1 files read, %2 with a cluster due, %3 refused (scanned at %4).")
                         .arg(scan_.Result.FilesRead)
                         .arg(scan_.Result.FilesDue)
                         .arg(scan_.Result.Refused.size())
                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")))
                   : scan_.Fault;
    Watch();
    NotifyDue();
    ShowStatus();
    emit Refreshed();
    // Comes last, so that the table, the notifications and the Refreshed signal belong to the
    // finished scan before running_ is set again.
    if (again_) Refresh();
}

void TWatchListWindow::Watch() {
    // Watched anew after each scan: a file replaced by a save is another file.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    // Folders are watched as well as the files found in them, so a file added to a folder leads to
    // a scan too.
    QStringList paths = paths_;
    for (const std::string& file : scan_.Files) paths << Absolute(QFile::decodeName(file.c_str()));
    if (!template_.isEmpty()) paths << template_;
    paths.removeDuplicates();
    // A path that does not exist now is left out, and gets watched when a later scan finds it
    // there.
    QStringList existing;
    for (const QString& path : paths)
        if (QFileInfo::exists(path)) existing << path;
    if (!existing.isEmpty()) watcher_->addPaths(existing);
}

void TWatchListWindow::NotifyDue() {
    const int within = NotifyWithin->value();
    if (within <= 0) return;
    // The clusters near enough not told yet, each once (a file may be listed
    // twice), in the scan's order: the nearest peaks first.
    std::vector<std::pair<const TScanRecord*, QString>> fresh;
    for (const TScanRecord& r : scan_.Result.Records) {
        if (r.Away > within) continue;
        QString key = NotifiedKey(scan_.Files.at(r.File), r.Peak);
        // notified_ holds what was told, pending_ what was sent and not yet answered; without the
        // second, a scan ending before the reply would tell the same cluster again. Inserting the
        // key at once also catches a duplicate within this loop.
        if (notified_.contains(key) || pending_.contains(key)) continue;
        pending_.insert(key);
        fresh.emplace_back(&r, std::move(key));
    }
    const auto sessions = [](int n) { return QStringLiteral("%1 session%2").arg(n).arg(n == 1 ? "" : "s"); };
    // Five new clusters get a notification each, six are put into one. With none the loop does
    // nothing.
    if (fresh.size() <= kSeparateNotifications) {
        for (const auto& [r, key] : fresh)
            Tell(QStringLiteral("%1: a cluster in %2").arg(Local(r->Symbol), sessions(r->Away)),
                 QStringLiteral("Peak %1, score %2 from %3 pivots (%4 to %5).")
                     .arg(DayText(r->Peak))
                     .arg(r->Score)
                     .arg(r->Pivots)
                     .arg(DayText(r->First), DayText(r->Last)),
                 {key});
        return;
    }
    // Many at once (a first scan of a long list): one notification for all,
    // not a flood of them.
    QStringList keys, named;
    // Tell gets the keys of all the clusters, not only of those named, so all count as told: 12
    // clusters give eight names and "and 4 more".
    for (const auto& [r, key] : fresh) {
        keys << key;
        if (named.size() < kNamedInSummary)
            named << QStringLiteral("%1 %2 (%3)").arg(Local(r->Symbol), DayText(r->Peak), sessions(r->Away));
    }
    QString body = named.join(QStringLiteral(", "));
    if (keys.size() > named.size()) body += QStringLiteral(" and %1 more").arg(keys.size() - named.size());
    Tell(QStringLiteral("%1 clusters within %2").arg(keys.size()).arg(sessions(within)), body + QLatin1Char('.'), keys);
}

void TWatchListWindow::Tell(const QString& summary, const QString& body, const QStringList& keys) {
    // The reply can come after the window is gone, so the callback holds a QPointer, which is then
    // null.
    QPointer<TWatchListWindow> self(this);
    notifier_->Notify(summary, body, [self, keys](const QString& fault) {
        if (!self) return;
        // The keys leave pending_ whatever the outcome; on a fault they do not enter notified_
        // either, which is what lets NotifyDue pick them again.
        for (const QString& key : keys) self->pending_.erase(key);
        // Not told: tried again at the next scan.
        self->notices_ = fault.isEmpty() ? QString() : QStringLiteral("No desktop notifications: ") + fault + '.';
        if (fault.isEmpty()) {
            QStringList kept = self->settings_.value(kNotifiedKey).toStringList();
            for (const QString& key : keys) {
                self->notified_.insert(key);
                kept << key;
            }
            // New keys are appended, so the oldest stand in front and are cut first: of 5003 keys
            // the first 3 go. notified_ itself is not cut, so a key dropped here still counts as
            // told until the window is made anew.
            if (kept.size() > kNotifiedKept) kept.erase(kept.begin(), kept.end() - kNotifiedKept);
            self->settings_.setValue(kNotifiedKey, kept);
        }
        self->ShowStatus();
    });
}

void TWatchListWindow::ShowStatus() {
    QString text = running_ ? QStringLiteral("Scanning...") : scanned_;
    if (!notices_.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + notices_;
    Status->setText(text);
}

TWatchListWindow& ShowWatchList(TChartWindow& chart) {
    // There is one window per chart: a second call brings the same one forward. The chart is its
    // parent and deletes it.
    auto* window = chart.findChild<TWatchListWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new TWatchListWindow(ChartSettings(), std::make_shared<TDesktopNotifier>(), &chart);
        QObject::connect(window, &TWatchListWindow::OpenAsked, &chart, [&chart, window](const QString& file) {
            Dispatch([&] {
                // The study is resolved before the chart is touched, so if ResolvedStudyFor
                // throws, OpenResolvedStudy is not called.
                chart.OpenResolvedStudy(window->ResolvedStudyFor(file));
                chart.raise();
                chart.activateWindow();
            });
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

}  // namespace horavant::chart
