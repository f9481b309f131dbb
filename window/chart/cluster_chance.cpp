/*
 * Works out the clusters' chances on a worker thread that touches only its own copy of the result.
 * Compute starts a run, or parks the copy in asked_ while one is going. Finished then starts the
 * parked copy or emits the chances.
 */
#include "cluster_chance.h"

#include <QtConcurrent/QtConcurrentRun>

#include "base/errors.h"
#include "base/extended.h"

namespace horavant::chart {
namespace {

TClusterChance::TChances ChancesOf(const std::shared_ptr<TStudyResult>& result) {
    // A worker thread starts with the processor's defaults.
    InitFloatingPointEnvironment();
    TClusterChance::TChances chances;
    try {
        AddClusterChance(*result, kDefaultClusterDraws, kDefaultClusterSeed);
    } catch (const Exception&) {
        // No chance to show: the clusters stand without their p.
        return chances;
    }
    for (const TCluster& cluster : result->Clusters) chances.push_back(cluster.P);
    return chances;
}

}  // namespace

TClusterChance::TClusterChance(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<TChances>::finished, this, &TClusterChance::Finished);
}

TClusterChance::~TClusterChance() {
    // Disconnected first, so that the end of the run waited for cannot call Finished on an object
    // being destroyed.
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void TClusterChance::Compute(const TStudyResult& result) {
    auto copy = std::make_shared<TStudyResult>(result);
    if (watcher_.isRunning()) {
        // A further ask replaces the copy parked here.
        asked_ = std::move(copy);
        waiting_ = false;
        return;
    }
    Start(std::move(copy));
}

void TClusterChance::Forget() {
    asked_.reset();
    waiting_ = false;
}

void TClusterChance::Start(std::shared_ptr<TStudyResult> result) {
    waiting_ = true;
    watcher_.setFuture(QtConcurrent::run([result = std::move(result)] { return ChancesOf(result); }));
}

void TClusterChance::Finished() {
    if (asked_) {
        // Asked again meanwhile: this one is out of date.
        Start(std::move(asked_));
        asked_.reset();
        return;
    }
    // After Forget both asked_ and waiting_ are clear, so the finished chances are dropped here.
    if (!waiting_) return;
    waiting_ = false;
    emit Computed(watcher_.result());
}

}  // namespace horavant::chart
