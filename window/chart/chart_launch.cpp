#include "chart_launch.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/errors.h"
#include "base/iso_date.h"
#include "chart_reading.h"
#include "chart_render.h"
#include "chart_window.h"
#include "command_line.h"
#include "form1.h"
#include "live_run.h"
#include "results_export.h"

namespace horavant::chart {

TChartArguments ChartArgumentsOf(const TWindowArguments& read) {
    if (!read.WithoutValue.isEmpty()) throw EConvertError(read.WithoutValue.toStdString() + " needs a value");
    TChartArguments arguments;
    arguments.Chart = read.Chart;
    arguments.Render = !read.Render.isEmpty();
    arguments.File = arguments.Render ? read.Render : read.File;
    arguments.Output = read.Output;
    if (read.SizeGiven) arguments.Size = PictureSizeFromText(read.Size);
    for (const auto& [option, text, date] :
         {std::tuple{"--from", read.From, &arguments.From}, std::tuple{"--to", read.To, &arguments.To}}) {
        if (text.isEmpty()) continue;
        const std::optional<TLocalTime> parts = ReadIsoDateTime(text.toStdString());
        if (!parts)
            throw EConvertError(std::string(option) + " needs a date as YYYY-MM-DD[THH:MM[:SS]], not \"" +
                                text.toStdString() + "\"");
        *date = SerialFromLocalTime(*parts);
    }
    // A date alone is its whole day: --from D --to D shows that day.
    if (arguments.From && arguments.To &&
        (*arguments.To < *arguments.From || (*arguments.To == *arguments.From && *arguments.To != std::floor(*arguments.To))))
        throw EConvertError("--to must come after --from");
    arguments.Log = read.Log;
    if (!read.Scale.isEmpty()) arguments.Scale = PictureScaleFromText(read.Scale);
    const bool pictureOption = arguments.From || arguments.To || read.Log || !read.Scale.isEmpty();
    if (arguments.Chart && arguments.Render) throw EConvertError("--chart and --render exclude each other");
    if (arguments.Render && arguments.Output.isEmpty()) throw EConvertError("--render needs --output FILE");
    if (!arguments.Render && (!arguments.Output.isEmpty() || read.SizeGiven || pictureOption))
        throw EConvertError("--output, --size, --from, --to, --log and --scale go with --render");
    return arguments;
}

TChartArguments ChartArgumentsOf(int argc, char** argv) {
    return ChartArgumentsOf(ReadWindowArguments(ArgumentList(argc, argv)));
}

namespace {
// Closes the chart after the calculator has closed, once the close is done.
class TCloseFollower : public QObject {
public:
    explicit TCloseFollower(std::function<QWidget*()> chart) : chart_(std::move(chart)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            if (QWidget* chart = chart_(); chart && chart->isVisible())
                QMetaObject::invokeMethod(chart, &QWidget::close, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<QWidget*()> chart_;
};
}  // namespace

TChartLauncher::TChartLauncher(TForm1& calculator)
    : calculator_(calculator),
      closeFollower_(std::make_unique<TCloseFollower>([this]() -> QWidget* { return window_.get(); })) {
    SetShowOnChart([this](TForm1&) { Show(); });
    calculator_.installEventFilter(closeFollower_.get());
}

TChartLauncher::~TChartLauncher() {
    SetShowOnChart({});
    calculator_.removeEventFilter(closeFollower_.get());
}

void TChartLauncher::PlaceBesideCalculator() {
    // Beside the calculator, narrowed to the room the screen has there (down
    // to the chart's smallest size); with less room, over it, and never past
    // the screen's edges. The chart's frame is taken to be as wide as the
    // calculator's, which is shown already.
    const QRect frame = calculator_.frameGeometry();
    const QRect inner = calculator_.geometry();
    const QSize decoration(frame.width() - inner.width(), frame.height() - inner.height());
    const QSize smallest = window_->minimumSize().expandedTo(window_->minimumSizeHint()) + decoration;
    QRect outer(QPoint(frame.right() + 8, frame.top()), window_->size() + decoration);
    if (const QScreen* screen = calculator_.screen()) {
        const QRect available = screen->availableGeometry();
        const int room = available.right() - outer.left() + 1;
        if (room >= smallest.width()) outer.setWidth(std::min(outer.width(), room));
        outer = FitOuterRectInto(outer, available);
        outer.setSize(outer.size().expandedTo(smallest));
    }
    window_->move(outer.topLeft());
    window_->resize(outer.size() - decoration);
}

TChartWindow& TChartLauncher::Show() {
    if (!window_) {
        run_ = std::make_unique<TCalculatorRun>(calculator_);
        window_ = std::make_unique<TChartWindow>(run_.get());
        PlaceBesideCalculator();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return *window_;
}

int RenderFromCommandLine(const TChartArguments& arguments) {
    try {
        TChartWindow window;
        window.Plot().resize(arguments.Size);
        // Read as it is: a picture made for a script asks nothing.
        window.Doc().OpenFile(arguments.File);
        window.Scene().ShowAll();
        if (arguments.Log) window.Reading().SetLogScale(true);
        if (arguments.From || arguments.To) {
            // A date alone shows that day whole; on sessions spacing, the
            // sessions from the first on or after --from to the last on or
            // before --to, each whole.
            const TChartSpacing& spacing = window.Scene().Spacing();
            const bool sessions = spacing.CountsSessions();
            const QCPRange all = window.Plot().xAxis->range();
            double from = all.lower, to = all.upper;
            if (arguments.From) from = sessions ? std::ceil(spacing.X(*arguments.From)) - 0.5 : spacing.X(*arguments.From);
            if (arguments.To) {
                const bool wholeDay = *arguments.To == std::floor(*arguments.To);
                to = sessions ? std::floor(spacing.X(*arguments.To)) + 0.5 : spacing.X(*arguments.To + (wholeDay ? 1 : 0));
            }
            if (!(to > from)) throw EConvertError("--from and --to show no dates: --to must come after --from");
            window.Plot().xAxis->setRange(from, to);
        }
        SavePicture(window.Plot(), arguments.Size, arguments.Output, {PictureTitle(window.Scene(), window.Doc()), arguments.Scale});
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "horavant: error: %s\n", error.what());
        return 1;
    }
}

}  // namespace horavant::chart
