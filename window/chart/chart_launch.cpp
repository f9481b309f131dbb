#include "chart_launch.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "chart_reading.h"
#include "chart_render.h"
#include "chart_window.h"
#include "form1.h"
#include "iso_date.h"
#include "results_export.h"

namespace horavant::chart {

TChartArguments ChartArgumentsOf(int argc, char** argv) {
    TChartArguments arguments;
    bool sizeGiven = false, pictureOptionGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&](const char* option) -> QString {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + " needs a value");
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (std::strcmp(arg, "--chart") == 0) {
            arguments.Chart = true;
            // The file is optional: the next argument when it is not an option.
            if (i + 1 < argc && argv[i + 1][0] != '-') arguments.File = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--render") == 0) {
            arguments.Render = true;
            arguments.File = value("--render");
        } else if (std::strcmp(arg, "--output") == 0) {
            arguments.Output = value("--output");
        } else if (std::strcmp(arg, "--size") == 0) {
            const QString text = value("--size");
            try {
                arguments.Size = PictureSizeFromText(text);
            } catch (const std::runtime_error& error) {
                throw std::invalid_argument(error.what());
            }
            sizeGiven = true;
        } else if (std::strcmp(arg, "--from") == 0 || std::strcmp(arg, "--to") == 0) {
            const QString text = value(arg);
            const std::optional<TLocalTime> date = ReadIsoDateTime(text.toStdString());
            if (!date)
                throw std::invalid_argument(std::string(arg) + " needs a date as YYYY-MM-DD[THH:MM[:SS]], not \"" +
                                            text.toStdString() + "\"");
            (arg[2] == 'f' ? arguments.From : arguments.To) = SerialFromLocalTime(*date);
            pictureOptionGiven = true;
        } else if (std::strcmp(arg, "--log") == 0) {
            arguments.Log = true;
            pictureOptionGiven = true;
        } else if (std::strcmp(arg, "--scale") == 0) {
            const QString text = value("--scale");
            try {
                arguments.Scale = PictureScaleFromText(text);
            } catch (const std::runtime_error& error) {
                throw std::invalid_argument(error.what());
            }
            pictureOptionGiven = true;
        }
    }
    if (arguments.From && arguments.To && !(*arguments.To > *arguments.From))
        throw std::invalid_argument("--to must come after --from");
    if (arguments.Chart && arguments.Render) throw std::invalid_argument("--chart and --render exclude each other");
    if (arguments.Render && arguments.Output.isEmpty()) throw std::invalid_argument("--render needs --output FILE");
    if (!arguments.Render && (!arguments.Output.isEmpty() || sizeGiven || pictureOptionGiven))
        throw std::invalid_argument("--output, --size, --from, --to, --log and --scale go with --render");
    return arguments;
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

TChartWindow& TChartLauncher::Show() {
    if (!window_) {
        window_ = std::make_unique<TChartWindow>(&calculator_);
        // Beside the calculator, narrowed to the room the screen has there
        // (down to 640 pixels); with less room, over it.
        const QRect frame = calculator_.frameGeometry();
        const QRect screen = calculator_.screen() ? calculator_.screen()->availableGeometry() : QRect();
        QPoint at(frame.right() + 8, frame.top());
        if (!screen.isEmpty()) {
            const int room = screen.right() - at.x();
            if (room >= 640) {
                window_->resize(std::min(window_->width(), room), std::min(window_->height(), screen.height()));
            } else {
                at.setX(std::max(screen.left(), screen.right() - window_->width()));
            }
        }
        window_->move(at);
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
        window.OpenFile(arguments.File);
        window.Scene().ShowAll();
        if (arguments.Log) window.Reading().SetLogScale(true);
        if (arguments.From || arguments.To) {
            // A date alone shows that day whole.
            const TChartSpacing& spacing = window.Scene().Spacing();
            const QCPRange all = window.Plot().xAxis->range();
            const double from = arguments.From ? spacing.X(*arguments.From) : all.lower;
            const double to = arguments.To ? spacing.X(*arguments.To + (*arguments.To == std::floor(*arguments.To) ? 1 : 0))
                                           : all.upper;
            if (!(to > from)) throw std::runtime_error("--from and --to show no dates: --to must come after --from");
            window.Plot().xAxis->setRange(from, to);
        }
        SavePicture(window.Plot(), arguments.Size, arguments.Output, {PictureTitle(window), arguments.Scale});
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

}  // namespace horavant::chart
