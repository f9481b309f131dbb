#pragma once
// The fields of one cycle set (a form the dialog and the study panel both
// show) and the dialog that asks for one: an explicit list of offsets, or a
// count with the calculator's own modes (equal steps, natural squares, square
// of nine, square roots, tangent) and base; the unit, one of the calculator's
// increments, sessions of a calendar or its trading hours or minutes; the
// counting convention; the direction; or a preset series or anniversaries (cycle_set_kinds.h). A drag on the chart proposes its length as the step of equal
// steps, in whichever unit is chosen.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clusters/study.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace horavant::chart {

class TPlanetSetFields;
class TCycleSetKindRows;

// A cycle set as the form gives it, with what it asks of the study: the
// calendar of its sessions ("" for a set in time units) and the convention.
struct TCycleSetChoice {
    TStudyCycleSet Set;
    std::string Calendar;
    TFirstDay FirstDay = TFirstDay::Zero;
};

// Where the set starts and, for a drag, where the drag ended; the preview and
// the proposed step come from these.
struct TCycleSetPlace {
    TSerialDateTime Start = 0;
    std::optional<TSerialDateTime> DragEnd;
    QString PivotText;  // e.g. "the low of 9/20/2023 (snapped)"
};

class TCycleSetForm : public QWidget {
    Q_OBJECT

public:
    explicit TCycleSetForm(QWidget* parent = nullptr);

    void SetChoice(const TCycleSetChoice& choice);
    // The set the fields make; raises EConvertError naming the field for a
    // list of offsets or a number that cannot be read.
    TCycleSetChoice Choice() const;
    // The start (for the preview) and a drag's end (for the step).
    void SetPlace(const TCycleSetPlace& place);

    QLineEdit* Name;
    QRadioButton* OffsetsMode;
    QLineEdit* Offsets;
    QRadioButton* CountMode;
    QSpinBox* Count;
    QSpinBox* Step;  // equal steps of this many units (a list of offsets)
    QCheckBox* NaturalSquares;
    QCheckBox* SquareOfNine;
    QCheckBox* SquareRoots;
    QCheckBox* Tangent;
    QLineEdit* Base;
    QComboBox* Unit;  // the six increments, then sessions (and trading time) of each calendar
    QLineEdit* Other;
    QComboBox* FirstDay;
    QCheckBox* Backward;
    TPlanetSetFields* Planet;  // a set in a planet's degrees, with Count and Backward
    QLabel* Preview;
    TCycleSetKindRows* Kinds;  // a preset series, anniversaries

signals:
    void Changed();

private:
    void UpdateState();
    void ProposeStep();
    // The set's unit (and the length of "other") and its calendar, from the unit box.
    TCycleSetChoice UnitChoice() const;
    TCycleSetPlace place_;
    std::string calendar_;  // the study's, whose zone a planet set's pivot time is in
};

class TCycleSetDialog : public QDialog {
    Q_OBJECT

public:
    TCycleSetDialog(const TCycleSetChoice& choice, const TCycleSetPlace& place, QWidget* parent = nullptr);
    TCycleSetForm* Form() const { return form_; }
    // The user's templates: choosing one fills the fields; Save as Template
    // keeps the fields' set under its name (in the program's settings).
    QComboBox* Templates;
    QPushButton* SaveTemplate;
    // The choice once accepted (the fields are read, and a bad one keeps the
    // dialog open with its message).
    const TCycleSetChoice& Accepted() const { return accepted_; }

private:
    void ShowTemplates();

    TCycleSetForm* form_;
    TCycleSetChoice accepted_;
    TCycleSetPlace place_;
    std::vector<TCycleSetChoice> templates_;
};

// Asks for a cycle set in the dialog; nothing when the user cancels.
std::optional<TCycleSetChoice> AskCycleSet(QWidget* parent, const TCycleSetChoice& proposal,
                                           const TCycleSetPlace& place);

// The choice of the counting convention of sessions, day 0 or day 1 (its
// data 0 or 1).
QComboBox* NewCountingBox(QWidget* parent);

// The distance from start to end in the set's unit, rounded, at least 1
// (sessions and trading time counted on the calendar).
int32_t DistanceInUnit(const TCycleSetChoice& choice, TSerialDateTime start, TSerialDateTime end);

}  // namespace horavant::chart
