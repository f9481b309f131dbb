#include "clusters_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cluster_chance.h"
#include "text/date_pattern.h"

namespace horavant::chart {
namespace {

// The Rank cell's mark of a cluster that ends after the last bar.
constexpr int kToComeRole = Qt::UserRole + 1;
const QString kToCome = QStringLiteral("to come");

QStandardItem* Cell(const QString& text, const QVariant& sortValue) {
    auto* item = new QStandardItem(text);
    item->setData(sortValue, Qt::UserRole);
    item->setEditable(false);
    return item;
}

QStandardItem* NumberCell(int value) {
    QStandardItem* item = Cell(QString::number(value), value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QStandardItem* DateCell(TSerialDateTime value) { return Cell(QString::fromStdString(DateTimeToText(value)), value); }

QTableView* List(QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    return view;
}

}  // namespace

TClustersPanel::TClustersPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ClustersPanel"));
    clusters_ = new QStandardItemModel(0, ClusterColumns, this);
    clusters_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Peak"), QStringLiteral("Score"),
                                          QStringLiteral("Pivots"), QStringLiteral("Hits"), QStringLiteral("First"),
                                          QStringLiteral("Last"), QStringLiteral("p")});
    clusters_->horizontalHeaderItem(Chance)->setToolTip(
        QStringLiteral("The chance that some day of the range scores as high when each pivot's lines are shifted "
                       "at random (%1 draws, seed %2), as horavant-cli clusters gives it")
            .arg(kDefaultClusterDraws)
            .arg(kDefaultClusterSeed));
    chance_ = new TClusterChance(this);
    connect(chance_, &TClusterChance::Computed, this, &TClustersPanel::ShowChance);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(clusters_);
    sorted_->setSortRole(Qt::UserRole);
    sorted_->setFilterRole(kToComeRole);
    sorted_->setFilterKeyColumn(Rank);
    hits_ = new QStandardItemModel(0, HitColumns, this);
    hits_->setHorizontalHeaderLabels({QStringLiteral("Day"), QStringLiteral("Pivot"), QStringLiteral("Cycle set"),
                                      QStringLiteral("Cycle"), QStringLiteral("Line")});

    ClusterList = List(sorted_, this);
    ClusterList->setObjectName(QStringLiteral("ClusterList"));
    ClusterList->setSortingEnabled(true);
    HitList = List(hits_, this);
    HitList->setObjectName(QStringLiteral("HitList"));
    ExportCsv = new QPushButton(QStringLiteral("Export CSV..."), this);
    ExportCsv->setObjectName(QStringLiteral("ExportClustersCsvButton"));
    ExportIcs = new QPushButton(QStringLiteral("Export iCalendar..."), this);
    ExportIcs->setObjectName(QStringLiteral("ExportClustersIcsButton"));
    ToComeOnly = new QCheckBox(QStringLiteral("Only those still to come"), this);
    ToComeOnly->setObjectName(QStringLiteral("ClustersToComeOnly"));
    PinnedDay = new QLabel(this);
    PinnedDay->setObjectName(QStringLiteral("PinnedDay"));
    PinnedDay->setTextFormat(Qt::PlainText);
    PinnedDay->setWordWrap(true);
    PinnedDay->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PinnedDay->hide();
    ToCome = new QLabel(this);
    ToCome->setObjectName(QStringLiteral("ClustersToCome"));
    ToCome->setTextFormat(Qt::PlainText);
    ToCome->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ExportCsv);
    buttons->addWidget(ExportIcs);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToCome);
    layout->addWidget(ToComeOnly);
    layout->addWidget(ClusterList, 3);
    layout->addWidget(new QLabel(QStringLiteral("Hits within tolerance of the peak"), this));
    layout->addWidget(HitList, 2);
    layout->addWidget(PinnedDay);
    layout->addLayout(buttons);

    connect(ClusterList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int rank = ChosenRank();
        ShowHits(rank);
        if (rank > 0 && result_) {
            const TCluster& cluster = result_->Clusters[static_cast<std::size_t>(rank - 1)];
            emit ClusterChosen(result_->Days[static_cast<std::size_t>(cluster.First)],
                               result_->Days[static_cast<std::size_t>(cluster.Last)]);
        }
    });
    connect(ToComeOnly, &QCheckBox::toggled, this,
            [this](bool only) { sorted_->setFilterFixedString(only ? kToCome : QString()); });
    connect(ExportCsv, &QPushButton::clicked, this, [this] { emit ExportAsked(TOutputFormat::Csv); });
    connect(ExportIcs, &QPushButton::clicked, this, [this] { emit ExportAsked(TOutputFormat::Ics); });
    ShowResult(nullptr);
}

void TClustersPanel::ShowPinnedDay(const QString& text) {
    PinnedDay->setText(text.isEmpty() ? QString() : QStringLiteral("Pinned: ") + text);
    PinnedDay->setVisible(!text.isEmpty());
}

void TClustersPanel::ShowResult(const TStudyResult* result, std::optional<TSerialDateTime> lastBar) {
    result_ = result;
    ShowPinnedDay(QString());
    int toCome = 0;
    std::optional<TSerialDateTime> next;
    ClusterList->setSortingEnabled(false);
    clusters_->removeRows(0, clusters_->rowCount());
    hits_->removeRows(0, hits_->rowCount());
    if (result_) {
        const auto& days = result_->Days;
        int rank = 0;
        for (const TCluster& cluster : result_->Clusters) {
            // A score sorts highest first, then by date: the score and the
            // peak's place in the days make one sortable number.
            const double byScore = cluster.Score * 1e7 - cluster.Peak;
            QStandardItem* rankCell = NumberCell(++rank);
            // Still to come: it ends after the last bar's day.
            if (lastBar && days[static_cast<std::size_t>(cluster.Last)] > std::floor(*lastBar)) {
                rankCell->setData(kToCome, kToComeRole);
                ++toCome;
                const TSerialDateTime peak = days[static_cast<std::size_t>(cluster.Peak)];
                if (!next || peak < *next) next = peak;
            }
            clusters_->appendRow({rankCell, DateCell(days[static_cast<std::size_t>(cluster.Peak)]),
                                  Cell(QString::number(cluster.Score), byScore), NumberCell(cluster.Pivots),
                                  NumberCell(cluster.HitCount), DateCell(days[static_cast<std::size_t>(cluster.First)]),
                                  DateCell(days[static_cast<std::size_t>(cluster.Last)]),
                                  Cell(QStringLiteral("\u2026"), 2.0)});
        }
    }
    if (result_ && !result_->Clusters.empty())
        chance_->Compute(*result_);
    else
        chance_->Forget();
    ToCome->setText(!result_ || !lastBar ? QString()
                     : toCome == 0
                         ? QStringLiteral("No cluster still to come after %1").arg(QString::fromStdString(DateTimeToText(*lastBar)))
                         : QStringLiteral("%1 still to come after the last bar (%2), the first peak on %3")
                               .arg(toCome == 1 ? QStringLiteral("1 cluster") : QStringLiteral("%1 clusters").arg(toCome),
                                    QString::fromStdString(DateTimeToText(*lastBar)),
                                    QString::fromStdString(DateTimeToText(*next))));
    ToComeOnly->setEnabled(toCome > 0);
    ExportCsv->setEnabled(result_ != nullptr);
    ExportIcs->setEnabled(result_ != nullptr);
    ClusterList->setSortingEnabled(true);
    SortByScore();
    ClusterList->resizeColumnsToContents();
    FitWidth();
}

bool TClustersPanel::ChancePending() const { return chance_->Pending(); }

void TClustersPanel::ShowChance(const std::vector<std::optional<double>>& chances) {
    // The rows are in the order of the clusters; sorted once all are in.
    sorted_->setDynamicSortFilter(false);
    for (int row = 0; row < clusters_->rowCount(); ++row) {
        const auto c = static_cast<std::size_t>(row);
        QStandardItem* cell = clusters_->item(row, Chance);
        const bool known = c < chances.size() && chances[c];
        cell->setText(known ? QString::number(*chances[c], 'f', 4) : QStringLiteral("-"));
        cell->setData(known ? *chances[c] : 2.0, Qt::UserRole);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    sorted_->setDynamicSortFilter(true);
    const QHeaderView* header = ClusterList->horizontalHeader();
    ClusterList->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    ClusterList->resizeColumnToContents(Chance);
    FitWidth();
    emit ChanceShown();
}

void TClustersPanel::FitWidth() {
    // Wide enough for every column of both lists, up to half a screen.
    int width = 0;
    for (QTableView* list : {ClusterList, HitList}) {
        // The last column at its contents' width, not stretched to the
        // list's present width.
        QHeaderView* header = list->horizontalHeader();
        header->setStretchLastSection(false);
        list->resizeColumnToContents(header->count() - 1);
        width = std::max(width, header->length() + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
        header->setStretchLastSection(true);
    }
    setMinimumWidth(std::min(width + layout()->contentsMargins().left() + layout()->contentsMargins().right(), 640));
}

void TClustersPanel::SortByDate() { ClusterList->sortByColumn(Peak, Qt::AscendingOrder); }

void TClustersPanel::SortByScore() { ClusterList->sortByColumn(Score, Qt::DescendingOrder); }

void TClustersPanel::ChooseRank(int rank) {
    for (int row = 0; row < sorted_->rowCount(); ++row)
        if (sorted_->index(row, Rank).data(Qt::UserRole).toInt() == rank) {
            ClusterList->setCurrentIndex(sorted_->index(row, Rank));
            return;
        }
    ClusterList->clearSelection();
    ClusterList->setCurrentIndex(QModelIndex());
}

int TClustersPanel::ChosenRank() const {
    const QModelIndex current = ClusterList->currentIndex();
    return current.isValid() ? sorted_->index(current.row(), Rank).data(Qt::UserRole).toInt() : 0;
}

void TClustersPanel::ShowHits(int rank) {
    hits_->removeRows(0, hits_->rowCount());
    if (rank <= 0 || !result_) return;
    const TCluster& cluster = result_->Clusters.at(static_cast<std::size_t>(rank - 1));
    for (int32_t h = cluster.FirstHit; h < cluster.FirstHit + cluster.HitCount; ++h) {
        const TStudyHit& hit = result_->Hits[static_cast<std::size_t>(h)];
        const TStudyPivot& pivot = result_->Study.Pivots.at(static_cast<std::size_t>(hit.Pivot));
        hits_->appendRow({DateCell(result_->Days[static_cast<std::size_t>(hit.Day)]),
                          Cell(QString::fromStdString(pivot.Name), hit.Pivot),
                          Cell(QString::fromStdString(pivot.Cycles.at(static_cast<std::size_t>(hit.CycleSet)).Name),
                               hit.CycleSet),
                          Cell(QString::fromStdString(hit.Label), hit.Cycle), DateCell(hit.Value)});
    }
    HitList->resizeColumnsToContents();
    FitWidth();
}

}  // namespace horavant::chart
