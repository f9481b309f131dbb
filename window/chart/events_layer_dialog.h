#pragma once
// The dialog of a layer of events: which kinds of event (ingresses,
// aspects, stations, lunations), of which bodies, at which angles (each
// kind's own unless given), geocentric or heliocentric, and the layer's
// name. A preview lists the first events of the days the study covers.
#include <QDialog>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "astro/astro_events.h"
#include "base/serial_date.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace horavant::chart {

struct TEventsLayerChoice {
    std::string Name;  // "" names the layer by its events
    TAstroQuery Query;
};

// What the preview looks at: the days of the study's range (else its bars'),
// if any, in the zone of the study's times ("" for UTC), as the study counts
// its events.
struct TEventsPlace {
    std::optional<std::pair<TSerialDateTime, TSerialDateTime>> Days;
    std::string Zone;
};

class TEventsLayerDialog : public QDialog {
    Q_OBJECT

public:
    TEventsLayerDialog(const TEventsLayerChoice& choice, const TEventsPlace& place, QWidget* parent = nullptr);

    void SetChoice(const TEventsLayerChoice& choice);
    // The layer the fields make; raises EConvertError naming the field for
    // no kind or body chosen, an angle that cannot be read, or a query the
    // events cannot be found for.
    TEventsLayerChoice Choice() const;
    const TEventsLayerChoice& Accepted() const { return accepted_; }

    QLineEdit* Name;
    std::array<QCheckBox*, 4> Kinds;            // in the order of TAstroKind
    std::array<QCheckBox*, kBodyCount> Bodies;  // in the order of TBody
    QLineEdit* Angles;
    QCheckBox* Heliocentric;
    QLabel* Preview;

private:
    void UpdateState();

    TEventsLayerChoice accepted_;
    TEventsPlace place_;
};

// Asks for a layer of events; nothing when the user cancels.
std::optional<TEventsLayerChoice> AskEventsLayer(QWidget* parent, const TEventsLayerChoice& proposal,
                                                 const TEventsPlace& place);

}  // namespace horavant::chart
