#pragma once
// The forecast ledger on the chart. The Ledger panel (a dock, View > Ledger
// Panel) lists the calls recorded for the shown symbol (the study's ticker,
// or its price file's name, as the ledger names it) with their totals; each
// call is marked on the chart at its peak, open, hit or miss. The Study menu
// records the shown study's calls, settles those whose day has passed (as
// `horavant-cli ledger score`) and chooses the ledger's file, which is kept
// in the settings; without one the ledger is LedgerPath's (HORAVANT_LEDGER,
// else the user's data folder).
#include <QObject>
#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "ledger/ledger_calls.h"

class QCPAxis;
class QCPGraph;
class QCustomPlot;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QSettings;
class QTreeWidget;

namespace horavant::chart {

class TChartScene;
class TStudyDocument;

// The ledger's file chosen in the settings ("" none).
QString ChosenLedgerFile(QSettings& settings);
void KeepLedgerFile(QSettings& settings, const QString& path);

// "5 calls · 2 open · 3 settled · 2 hits (67%) · chance 31% · p 0.21", from
// the calls as stored and the shift test of the settled ones.
QString LedgerTotals(const std::vector<TLedgerCall>& calls, const std::optional<TLedgerScore>& test);

class TLedgerPanel : public QWidget {
    Q_OBJECT

public:
    enum TColumn { Id, Recorded, Peak, Window, Score, Status, Turn, Settled, Columns };

    explicit TLedgerPanel(QWidget* parent = nullptr);

    // The calls of a symbol in a ledger file, their totals and a note (what
    // was recorded or settled, or why the ledger could not be read).
    void ShowCalls(const QString& symbol, const QString& file, const std::vector<TLedgerCall>& calls,
                   const QString& totals);
    void ShowNote(const QString& note);

    QLabel* Heading;
    QTreeWidget* List;
    QLabel* Totals;
    QLabel* Note;
    QPushButton* RecordButton;
    QPushButton* ScoreButton;

signals:
    void RecordAsked();
    void ScoreAsked();
};

class TChartLedger : public QObject {
    Q_OBJECT

public:
    // Adds the panel's dock to window, its toggle to the View menu, and
    // Record Calls, Score Calls and Ledger File... to the Study menu (made
    // when the window has none).
    TChartLedger(TChartScene& scene, TStudyDocument& document, QMainWindow& window, QMenu& view);
    ~TChartLedger() override;

    TLedgerPanel& Panel() const { return *panel_; }
    QDockWidget& Dock() const { return *dock_; }

    // The ledger's file: the one chosen, else LedgerPath's.
    std::filesystem::path File() const;
    // Chooses the ledger's file and keeps it in the settings. A file there
    // that is no ledger is refused (EConvertError naming it), and the file
    // in use stays; an absent one is made at the first record.
    void SetFile(const QString& path);
    // Asks for the file (Study > Ledger File...); tests replace the question.
    std::function<QString(QWidget*)> AskFile;

    // Records the shown study's calls from its file, which must be saved:
    // a study never saved, or with changes not saved, is refused.
    void RecordCalls();
    // Settles every open call of the ledger whose day has passed.
    void ScoreCalls();
    // Reads the calls of the shown symbol again; a ledger that cannot be
    // read leaves the list empty and the note says why.
    void Refresh();

    // The symbol shown ("" none) and its calls, as listed.
    const QString& Symbol() const { return symbol_; }
    const std::vector<TLedgerCall>& Calls() const { return calls_; }
    // The calls marked on the chart with a status; the marks of a status
    // (none while no call is listed).
    std::size_t MarkCount(TCallStatus status) const;
    QCPGraph* Marks(TCallStatus status) const { return marks_[static_cast<std::size_t>(status)]; }

signals:
    // What was recorded or settled, for the status line.
    void Told(const QString& text);

private:
    QString SymbolShown() const;
    void MakeMarks();
    void PlaceMarks();
    void Tell(const QString& text);

    TChartScene& scene_;
    QCustomPlot& plot_;
    TStudyDocument& document_;
    QMainWindow& window_;
    TLedgerPanel* panel_;
    QDockWidget* dock_;
    QCPAxis* markAxis_ = nullptr;  // 0 to 1 over the price area, not drawn
    std::array<QCPGraph*, 3> marks_{};  // by status
    QString symbol_;
    QString shownFile_;  // the ledger the list was read from
    std::vector<TLedgerCall> calls_;
};

}  // namespace horavant::chart
