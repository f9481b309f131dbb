#pragma once
// The chance of a study's clusters, as `horavant-cli clusters` gives it
// (AddClusterChance with its default draws and seed), computed on a worker
// thread: for a large study it takes a good part of a second, too long for
// the window to wait on after every edit. One computation runs at a time;
// what is asked while it runs waits for it, and only the latest asked is
// computed then.
#include <QFutureWatcher>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

#include "clusters/clusters.h"

namespace horavant::chart {

class TClusterChance : public QObject {
    Q_OBJECT

public:
    // The p of each cluster, in the order of the result's clusters.
    using TChances = std::vector<std::optional<double>>;

    explicit TClusterChance(QObject* parent = nullptr);
    // Waits for the computation that runs, if any.
    ~TClusterChance() override;

    // Computes the chance of a copy of result's clusters; what was asked
    // before is forgotten.
    void Compute(const TStudyResult& result);
    // Nothing asked: a computation that runs still ends, unannounced.
    void Forget();
    // Whether what was last asked is still to come.
    bool Pending() const { return asked_ != nullptr || waiting_; }

signals:
    // The chance of the clusters last asked for.
    void Computed(const TChances& chances);

private:
    void Start(std::shared_ptr<TStudyResult> result);
    void Finished();

    QFutureWatcher<TChances> watcher_;
    std::shared_ptr<TStudyResult> asked_;  // waiting for the one that runs
    bool waiting_ = false;                 // the one that runs is what was last asked
};

}  // namespace horavant::chart
