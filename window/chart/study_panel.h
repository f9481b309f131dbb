#pragma once
// The study beside the chart: its calendar, counting convention, tolerance,
// minimum hits, range and price file as fields, its pivots and their cycle
// sets as the JSON a study file holds, and Recompute; and the fields of one
// cycle set (the selected layer's, or a new one for the chosen bar). What the panel shows is
// read back through the study reader, so a bad field is reported as a bad
// study file would be (by its JSON pointer), and nothing is half applied.
#include <QWidget>

#include <string>

#include "clusters/clusters.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace horavant::chart {

class TCycleSetForm;

class TStudyPanel : public QWidget {
    Q_OBJECT

public:
    explicit TStudyPanel(QWidget* parent = nullptr);

    // Shows a study (normalised) and the summary of its result.
    void ShowStudy(const TStudy& study);
    void ShowSummary(const QString& text);

    // The study the fields make, read by the study reader (raises its
    // EConvertError for a bad field); fileName and directory as the study's.
    TStudy StudyOfFields(const std::string& fileName, const std::filesystem::path& directory) const;

    // The study document the fields make, as text.
    std::string DocumentText() const;

    QComboBox* Calendar;
    QLineEdit* Holidays;
    QComboBox* FirstDay;
    QSpinBox* Tolerance;
    QSpinBox* MinHits;
    QLineEdit* From;
    QLineEdit* To;
    QLineEdit* Prices;
    QPlainTextEdit* Pivots;
    QPushButton* Recompute;
    QLabel* Summary;
    // The cycle set's fields, as the dialog has them.
    TCycleSetForm* CycleSet;
    QPushButton* ApplyToLayer;
    QPushButton* AddOnChosenBar;

signals:
    void RecomputeAsked();
    void ApplyToLayerAsked();
    void AddOnChosenBarAsked();
};

}  // namespace horavant::chart
