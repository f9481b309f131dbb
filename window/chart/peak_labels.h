#pragma once
// The labels of the cluster peaks in the strip: each sits above the score
// bars it spans, never over a bar and never over another label; where two
// would touch, the lower-scored one gives way (the Clusters panel still
// lists it), and one that has no room under the strip's top is left out.
#include <qcustomplot.h>

#include <vector>

namespace horavant::chart {

struct TPeakLabel {
    QCPItemText* Item;  // placed by its bottom centre, in the strip's coordinates
    double X;           // the peak's axis place
};

// labels in order of precedence (the highest score first); keys and values:
// the strip's score bars (keys ascending), each barWidth wide in axis units.
void PlacePeakLabels(const std::vector<TPeakLabel>& labels, QCPAxisRect& strip, const QVector<double>& keys,
                     const QVector<double>& values, double barWidth);

}  // namespace horavant::chart
