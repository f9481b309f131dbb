#pragma once
// The fields of a cycle set counted in a planet's degrees, a block of the
// cycle set's form: its choice among the form's kinds, the body, the degrees
// of each cycle and whether they are heliocentric. The form's own count and
// direction complete the set.
#include <QWidget>

#include "clusters/study.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace horavant::chart {

class TPlanetSetFields : public QWidget {
    Q_OBJECT

public:
    // The kind's radio button is the form's (parent's) child, so that it is
    // one choice with the form's other kinds.
    explicit TPlanetSetFields(QWidget* parent);

    // Shows the set's body, degrees and heliocentric choice, and chooses
    // the kind when the set is in a planet's degrees.
    void Show(const TStudyCycleSet& set);
    // The set of these fields with the form's count and direction; raises
    // EConvertError naming the field for degrees that cannot be read or are
    // out of range.
    TStudyCycleSet Set(int32_t count, bool backward) const;
    bool Chosen() const;
    void UpdateState();

    QRadioButton* Mode;
    QComboBox* Body;
    QLineEdit* Degrees;
    QCheckBox* Heliocentric;

signals:
    void Changed();
};

}  // namespace horavant::chart
