#include "live_run.h"

#include "chart_layer.h"
#include "cycle_list_model.h"
#include "form1.h"

namespace horavant::chart {

TCalculatorRun::TCalculatorRun(TForm1& calculator, QObject* parent) : TLiveRun(parent), calculator_(calculator) {
    TCycleListModel* lines = calculator_.ListBox1Lines();
    // Run empties the list, then announces its lines once it has ended.
    connect(lines, &QAbstractItemModel::modelReset, this, &TLiveRun::Changed);
    connect(lines, &QAbstractItemModel::rowsInserted, this, &TLiveRun::Changed);
}

TLiveRun::TRun TCalculatorRun::Current() const {
    const TCycleListModel& lines = *calculator_.ListBox1Lines();
    TRun run;
    run.Pivot = PivotFromRun(lines, run.Note);
    run.Calendar = lines.RunInputs().Calendar ? lines.RunInputs().Calendar->Code() : std::string();
    return run;
}

void TCalculatorRun::RunFrom(const QString& start) { calculator_.RunFrom(start); }

}  // namespace horavant::chart
