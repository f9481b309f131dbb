#pragma once
// Everything the chart asks the user in a dialog of its own, behind one
// interface: the file to open or to save to, what to do with unsaved
// changes, a layer's colour, a cycle set, a ratio set, a layer of events and
// the day/month order of a price file that cannot settle its own. The base asks in Qt's dialogs;
// tests give their answers by overriding it.
#include <QColor>
#include <QMessageBox>
#include <QString>

#include <optional>

#include "cycle_set_dialog.h"
#include "date_order_question.h"
#include "events_layer_dialog.h"
#include "ratio_dialog.h"

namespace horavant::chart {

class TChartDialogs {
public:
    virtual ~TChartDialogs() = default;
    // Empty when the user cancels.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter);
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& name);
    // Save, Discard or Cancel.
    virtual QMessageBox::StandardButton UnsavedStudy(QWidget* parent);
    // An invalid colour when the user cancels.
    virtual QColor Colour(QWidget* parent, const QColor& initial);
    virtual std::optional<TCycleSetChoice> CycleSet(QWidget* parent, const TCycleSetChoice& proposal,
                                                    const TCycleSetPlace& place);
    virtual std::optional<TEventsLayerChoice> EventsLayer(QWidget* parent, const TEventsLayerChoice& proposal,
                                                          const TEventsPlace& place);
    // Nothing when the user cancels.
    virtual std::optional<TDayMonthOrder> DateOrder(QWidget* parent, const TDateOrderQuestion& question);
    virtual std::optional<TRatioChoice> RatioSet(QWidget* parent, const TRatioChoice& proposal,
                                                 const TRatioPlace& place);
};

}  // namespace horavant::chart
