#pragma once
// What the chart draws, on one QCustomPlot: the bars of a price file
// (candles, or a line of closes), the pivots as marks, each projection as a
// layer of vertical lines with its cycle labels in a row at the top, today's
// date, a crosshair, and beneath, the strip of cluster scores. The window
// and the picture made from the command line draw through this one class.
#include <QColor>
#include <QObject>
#include <QSharedPointer>
#include <QVector>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "base/serial_date.h"
#include "chart_layer.h"
#include "chart_spacing.h"
#include "prices/pivots.h"

class QCustomPlot;
class QCPAxisRect;
class QCPBars;
class QCPFinancial;
class QCPFinancialData;
template <class DataType>
class QCPDataContainer;
using QCPFinancialDataContainer = QCPDataContainer<QCPFinancialData>;
class QCPGraph;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemText;
class QCPMarginGroup;

namespace horavant::chart {

class TDateTicker;

struct TMarkPoints {
    QVector<double> HighX, HighY, LowX, LowY;
};

struct TBar {
    TSerialDateTime Time;
    double Open, High, Low, Close;
};

struct TPivotMark {
    TSerialDateTime Time;
    TPivotKind Kind;
    double Price;
};

struct TBars {
    QString Name;  // the legend's name of the prices (the file's name)
    bool CloseOnly = false;
    std::vector<TBar> Bars;  // oldest first
    std::vector<TPivotMark> Pivots;
};

struct TClusterBand {
    TSerialDateTime First, Last, Peak;
    int Score;
    int Pivots;
};

struct TClusterStrip {
    std::vector<TSerialDateTime> Days;  // every scored day, oldest first
    std::vector<int> Scores;            // the score of each day
    std::vector<TClusterBand> Clusters;
    int MinHits = 0;
};

// The legend names this many layers and counts the rest.
inline constexpr std::size_t kMaxLegendLayers = 12;

class TChartScene : public QObject {
    Q_OBJECT

public:
    explicit TChartScene(QCustomPlot& plot);
    ~TChartScene() override;

    QCustomPlot& Plot() const { return plot_; }

    // Each setter replaces what it names and draws again on the next replot.
    void SetSpacing(std::shared_ptr<const TChartSpacing> spacing);
    void SetBars(TBars bars);
    void SetLayers(std::vector<TLayer> layers);
    void SetClusters(TClusterStrip strip);
    void SetToday(std::optional<TSerialDateTime> today);

    const TChartSpacing& Spacing() const { return *spacing_; }
    const TBars& Bars() const { return bars_; }
    const std::vector<TLayer>& Layers() const { return layers_; }
    const TClusterStrip& Clusters() const { return strip_; }

    // The drawn vertical lines of layer index, in the order of its lines.
    const std::vector<QCPItemStraightLine*>& LayerLines(std::size_t index) const;
    // The cycle labels of layer index and whether each is shown (labels that
    // would overlap a shown one are hidden).
    const std::vector<QCPItemText*>& LayerLabels(std::size_t index) const;
    QCPItemStraightLine* TodayLine() const { return today_; }
    QCPAxisRect* PriceRect() const { return priceRect_; }
    QCPAxisRect* StripRect() const { return stripRect_; }

    // The whole of what is drawn, with a margin; zoom about a place of the
    // axis, the middle of the shown range when none is given (factor < 1
    // zooms in).
    void ShowAll();
    void Zoom(double factor, std::optional<double> centre = std::nullopt);
    // Where the crosshair stands on the axis, when it is shown.
    std::optional<double> CrosshairX() const;

    // The bar nearest to a horizontal position in pixels, if one is within a
    // bar's width of it.
    std::optional<std::size_t> BarAt(double pixelX) const;
    // Marks a bar as the chosen one (nothing: no mark).
    void SetChosenBar(std::optional<std::size_t> index);
    std::optional<std::size_t> ChosenBar() const { return chosen_; }

    // The crosshair at a point of the price area (nothing hides it); only
    // its layer is drawn again.
    void SetCrosshair(std::optional<QPointF> pixel);


    // The price scale: logarithmic or linear. Raises Exception,
    // changing nothing, when a price drawn is zero or below.
    void SetLogScale(bool on);
    bool LogScale() const { return logScale_; }
    // The legend under the prices: shown or not; collapsed to one line per
    // kind (the layers counted) when it has no room for one line per layer.
    void SetLegendShown(bool shown);
    bool LegendShown() const { return legendShown_; }
    bool LegendCollapsed() const { return legendCollapsed_; }
    // The labels of the cluster peaks, one per cluster in the clusters' order.
    const std::vector<QCPItemText*>& PeakLabels() const { return peakLabels_; }
    // The drawn pivot marks, and how many bars a candle stands for.
    QCPGraph* HighMarks() const { return highMarks_; }
    QCPGraph* LowMarks() const { return lowMarks_; }
    int BarsPerCandle() const { return barsPerCandle_; }

private:
    void BeforeReplot();
    void AfterLayout();
    void RebuildLayers();
    void RebuildStrip();
    void FitPricesToShownRange();
    int LabelRowHeight() const;
    int LayersInView() const;
    std::optional<std::size_t> BarIndexAtX(double x) const;
    void ChooseCandleSize();
    int BarsPerCandleInView() const;
    void ThinMarks(int barsPerCandle, double markSize);
    TMarkPoints CandleMarks(int barsPerCandle) const;
    void FitLegend();
    void ChoosePriceTicker();

    QCustomPlot& plot_;
    std::shared_ptr<const TChartSpacing> spacing_;
    QSharedPointer<TDateTicker> priceTicker_, stripTicker_;
    QCPAxisRect* priceRect_;
    QCPAxisRect* stripRect_ = nullptr;
    QCPMarginGroup* margins_;
    QCPFinancial* candles_ = nullptr;
    QCPGraph* closes_ = nullptr;
    QCPGraph* highMarks_ = nullptr;
    QCPGraph* lowMarks_ = nullptr;
    QCPBars* scores_ = nullptr;
    QCPItemStraightLine* today_ = nullptr;
    QCPItemStraightLine* chosenLine_ = nullptr;
    QCPItemStraightLine* crossV_ = nullptr;
    QCPItemStraightLine* crossH_ = nullptr;

    struct TLayerItems {
        std::vector<QCPItemStraightLine*> lines;
        std::vector<QCPItemText*> labels;
        QCPGraph* legend = nullptr;
    };
    TBars bars_;
    std::vector<double> barX_;  // the axis place of each bar
    // Candles of 1, 2, 4... bars each, made when first needed: with more bars
    // in view than pixels, one candle stands for several bars (its open the
    // first's, its close the last's, its high and low the extremes).
    std::vector<QSharedPointer<QCPFinancialDataContainer>> candleSets_;
    double barRoom_ = 1;  // the usual gap between two bars
    int barsPerCandle_ = 1;
    std::vector<TLayer> layers_;
    std::vector<TLayerItems> layerItems_;
    TClusterStrip strip_;
    std::vector<QCPItemRect*> bands_;
    std::vector<QCPItemText*> peakLabels_;
    QCPItemStraightLine* minHitsLine_ = nullptr;
    QVector<double> scoreKeys_, scoreValues_;
    int marksPerCandle_ = 0;  // the candle size the marks were thinned for
    TMarkPoints candleMarks_;  // the marks of each candle, before those too close are left out
    bool logScale_ = false;
    bool legendShown_ = true;
    bool legendCollapsed_ = false;
    std::optional<TSerialDateTime> todayValue_;
    std::optional<std::size_t> chosen_;
};

}  // namespace horavant::chart
