#pragma once
// The Layers panel: every cycle set of the study (the live Run's among them),
// each with its visibility, colour, line style, name, pivot and how many of
// its lines fall in the range, and a column for figures other parts of the
// chart add (e.g. a back-test's). Every action can be done from the keyboard:
// Space shows or hides, F2 renames, Enter edits, Delete removes; the buttons
// carry the rest.
#include <QWidget>

#include <vector>

#include "chart_layer.h"
#include "clusters/study.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace horavant::chart {

// One row: a cycle set of the study, by its pivot's and its own index.
struct TLayerRow {
    int Pivot = 0, Set = 0;
    bool Live = false;     // the calculator's current Run
    int LinesInRange = 0;  // visible sets only
};

class TLayersPanel : public QWidget {
    Q_OBJECT

public:
    explicit TLayersPanel(QWidget* parent = nullptr);

    // Shows the study's sets (in its order) as rows.
    void ShowLayers(const TStudy& study, const std::vector<TLayerRow>& rows);
    // The figures column of a row ("" clears it); kept until the rows change.
    void SetFigures(int row, const QString& text);
    const std::vector<TLayerRow>& Rows() const { return rows_; }
    // The selected row, or -1.
    int CurrentRow() const;
    void SelectRow(int row);

    QTreeWidget* List;
    QPushButton* Edit;
    QPushButton* Colour;
    QComboBox* Style;
    QPushButton* Remove;
    QLabel* Note;

    enum TColumn { ColumnName, ColumnLook, ColumnLines, ColumnPivot, ColumnFigures };

signals:
    void VisibilityAsked(int row, bool visible);
    void RenameAsked(int row, const QString& name);
    void ColourAsked(int row);
    void StyleAsked(int row, TLineStyle style);
    void RemoveAsked(int row);
    void EditAsked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    std::vector<TLayerRow> rows_;
    bool filling_ = false;
};

}  // namespace horavant::chart
