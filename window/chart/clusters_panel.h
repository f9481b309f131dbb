#pragma once
// The clusters of the open study as a list beside the chart: first, last and
// peak day, peak score, hits and distinct pivots, sorted by date or by score
// (a click on a column's header); choosing a cluster lists its hits (those
// within tolerance of its peak, as the command line lists them) and asks the
// chart to zoom to it. The list exports as the command line's CSV and
// iCalendar files. Those still to come after the last bar are counted, and
// can be listed alone. Each cluster's p, its chance as the command line
// gives it, fills its column once computed off the window's thread.
#include <QWidget>

#include <optional>

#include "clusters/clusters.h"
#include "export/export_records.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace horavant::chart {

class TClusterChance;

class TClustersPanel : public QWidget {
    Q_OBJECT

public:
    // The columns of the list of clusters, and of the list of hits.
    enum TClusterColumn { Rank, Peak, Score, Pivots, Hits, First, Last, Chance, ClusterColumns };
    enum THitColumn { HitDay, HitPivot, HitCycleSet, HitCycle, HitLine, HitColumns };

    explicit TClustersPanel(QWidget* parent = nullptr);

    // The clusters of result (nothing: no study), by score as the command
    // line lists them. The result must outlive what the panel shows of it.
    // With the last bar's date-time, those ending after its day are still to
    // come: counted above the list, and the list can show them alone.
    void ShowResult(const TStudyResult* result, std::optional<TSerialDateTime> lastBar = std::nullopt);

    // Sorts the list by peak date (ascending) or by score (highest first,
    // then by date).
    void SortByDate();
    void SortByScore();
    // Chooses the cluster of a rank (1 is the highest score); 0 chooses none.
    void ChooseRank(int rank);
    // The rank of the chosen cluster, 0 for none.
    int ChosenRank() const;
    // Whether the clusters shown still wait for their p.
    bool ChancePending() const;

    QTableView* ClusterList;
    QTableView* HitList;
    // A day of the strip pinned by a click: its score and converging cycles.
    QLabel* PinnedDay;
    void ShowPinnedDay(const QString& text);
    QLabel* ToCome;
    QCheckBox* ToComeOnly;
    QPushButton* ExportCsv;
    QPushButton* ExportIcs;
    // The models behind the lists: the date columns hold the regional date
    // text to show and the serial date as Qt::UserRole, by which they sort.
    QStandardItemModel* ClusterModel() const { return clusters_; }
    QStandardItemModel* HitModel() const { return hits_; }

signals:
    // A cluster was chosen: the first and last day of its run.
    void ClusterChosen(TSerialDateTime first, TSerialDateTime last);
    void ExportAsked(TOutputFormat format);
    // The p of the clusters shown is in their column.
    void ChanceShown();

private:
    void ShowHits(int rank);
    void ShowChance(const std::vector<std::optional<double>>& chances);
    void FitWidth();

    const TStudyResult* result_ = nullptr;
    QStandardItemModel* clusters_;
    QStandardItemModel* hits_;
    QSortFilterProxyModel* sorted_;
    TClusterChance* chance_;
};

}  // namespace horavant::chart
