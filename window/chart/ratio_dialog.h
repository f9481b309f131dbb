#pragma once
// The dialog of a ratio set: the ratios, the unit (calendar days, or
// sessions of a calendar counted day 0), where the lines are laid off from
// (extensions from pivot B, retracements from pivot A, or a projection from
// a third pivot C) and a preview of the lines, projected by the study's own
// rule from the pivots picked on the chart.
#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "clusters/study.h"
#include "clusters/study_edits.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace horavant::chart {

// A ratio set as the dialog gives it: its ratios, unit, name and retrace
// (the pivots it names are filled in when it joins the study), and the
// calendar of its sessions ("" in days).
struct TRatioChoice {
    TStudyCycleSet Set;
    std::string Calendar;
    bool FromC = false;  // laid off from pivot C
};

// The pivots picked: A and B, and C for a projection, each with how the
// dialog names it ("the low of 9/20/2023 (snapped)").
struct TRatioPlace {
    TRatioPick A, B;
    std::optional<TRatioPick> C;
    QString AText, BText, CText;
    // The calendar of the study's sessions ("" none): the only one its
    // sets in sessions may count.
    std::string StudyCalendar;
};

// The ratios a choice starts with.
TRatioChoice DefaultRatioChoice();

class TRatioSetDialog : public QDialog {
    Q_OBJECT

public:
    TRatioSetDialog(const TRatioChoice& proposal, const TRatioPlace& place, QWidget* parent = nullptr);

    // The set the fields make; raises EConvertError naming the field.
    TRatioChoice Choice() const;
    // The choice once accepted (a bad one keeps the dialog open with its
    // message).
    const TRatioChoice& Accepted() const { return accepted_; }

    QLineEdit* Name;
    QLineEdit* Ratios;  // "0.382 0.618 1" (blanks, semicolons or, unless it is the decimal mark, commas between)
    QComboBox* Unit;    // "calendar days", then sessions of the calendars the study can take
    QComboBox* Base;    // extensions from B, retracements from A, projection from C (when picked)
    QLabel* Preview;

private:
    void UpdatePreview();

    TRatioPlace place_;
    TRatioChoice accepted_;
};

// The lines the choice makes from the place, "ratio: date" each, as the
// study would project them; raises the rule's errors.
std::vector<std::pair<std::string, TSerialDateTime>> RatioPreviewLines(const TRatioChoice& choice,
                                                                       const TRatioPlace& place);

// Asks in the dialog; nothing when the user cancels.
std::optional<TRatioChoice> AskRatioSet(QWidget* parent, const TRatioChoice& proposal, const TRatioPlace& place);

}  // namespace horavant::chart
