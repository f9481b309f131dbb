#include "chart_render.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "base/errors.h"
#include "chart_scene.h"
#include "results_export.h"

namespace horavant::chart {
namespace {

const QString kCrosshairLayer = QStringLiteral("crosshair");

// What a picture leaves out or adds, for as long as it is drawn: the title
// line above the chart in, the chosen bar's marker and the crosshair out.
class TPictureDress {
public:
    TPictureDress(QCustomPlot& plot, const TPictureOptions& options) : plot_(plot) {
        scene_ = plot_.findChild<TChartScene*>(QString(), Qt::FindDirectChildrenOnly);
        if (scene_) {
            chosen_ = scene_->ChosenBar();
            scene_->SetChosenBar(std::nullopt);
        }
        if (QCPLayer* crosshair = plot_.layer(kCrosshairLayer)) {
            crosshairShown_ = crosshair->visible();
            crosshair->setVisible(false);
        }
        if (!options.Title.isEmpty()) {
            QFont font;
            font.setFamilies({"DejaVu Sans", "Liberation Sans", "Arial"});
            font.setPixelSize(13);
            font.setBold(true);
            // Too wide for the picture, the title goes on two lines: the
            // name, then the dates and the counting.
            QString title = options.Title;
            const QString separator = QStringLiteral("  \u00b7  ");
            if (QFontMetrics(font).horizontalAdvance(title) > plot_.width() - 12 && title.contains(separator))
                title.replace(title.indexOf(separator), separator.size(), QLatin1Char('\n'));
            plot_.plotLayout()->insertRow(0);
            title_ = new QCPTextElement(&plot_, title, font);
            title_->setTextColor(QColor(40, 40, 40));
            title_->setMargins(QMargins(6, 4, 6, 2));
            title_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
            plot_.plotLayout()->addElement(0, 0, title_);
            plot_.plotLayout()->setRowStretchFactor(0, 0.001);
        }
    }
    ~TPictureDress() {
        if (title_) {
            plot_.plotLayout()->remove(title_);
            plot_.plotLayout()->simplify();
        }
        if (scene_) scene_->SetChosenBar(chosen_);
        if (QCPLayer* crosshair = plot_.layer(kCrosshairLayer)) crosshair->setVisible(crosshairShown_);
    }

private:
    QCustomPlot& plot_;
    TChartScene* scene_ = nullptr;
    std::optional<std::size_t> chosen_;
    bool crosshairShown_ = true;
    QCPTextElement* title_ = nullptr;
};

// Draws the plot, laid out at logical pixels, onto painter scaled to fill
// size (larger than logical for a scale above 1).
void Draw(QCustomPlot& plot, QCPPainter& painter, QSize logical, QSizeF size) {
    painter.setMode(QCPPainter::pmNoCaching);
    const double sx = size.width() / logical.width(), sy = size.height() / logical.height();
    // Pens of width 0 and 1 are drawn a pixel wide whatever the scale,
    // unless made non-cosmetic.
    if (std::abs(sx - 1) > 1e-9 || std::abs(sy - 1) > 1e-9) painter.setMode(QCPPainter::pmNonCosmetic);
    painter.scale(sx, sy);
    plot.toPainter(&painter, logical.width(), logical.height());
}

}  // namespace

TPictureFormat PictureFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return TPictureFormat::Png;
    if (suffix == QLatin1String("svg")) return TPictureFormat::Svg;
    throw EConvertError("Cannot tell the picture format of \"" + fileName.toStdString() +
                             "\": the name must end in .png or .svg");
}

QByteArray RenderPicture(QCustomPlot& plot, QSize size, TPictureFormat format, const TPictureOptions& options) {
    const double scale = options.Scale > 0 ? options.Scale : 1;
    // A plot that is not shown is laid out and fitted at the picture's size
    // (over the scale) first, so that ticks, label rows and the price scale
    // are those of the picture, not of a window.
    const QSize shown = plot.size();
    const QSize logical = plot.isVisible() ? shown
                                           : QSize(std::max(16, static_cast<int>(std::lround(size.width() / scale))),
                                                   std::max(16, static_cast<int>(std::lround(size.height() / scale))));
    const bool resize = logical != shown;
    if (resize) plot.resize(logical);
    QByteArray bytes;
    {
        TPictureDress dress(plot, options);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (format == TPictureFormat::Png) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QCPPainter painter(&image);
            Draw(plot, painter, logical, QSizeF(size));
            painter.end();
            image.save(&buffer, "PNG");
        } else {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            // The width and height in millimetres are those of the pixels at 96 dpi.
            generator.setResolution(96);
            generator.setTitle(options.Title.isEmpty() ? QStringLiteral("Horavant Chart") : options.Title);
            QCPPainter painter;
            painter.begin(&generator);
            painter.setMode(QCPPainter::pmVectorized);
            Draw(plot, painter, logical, QSizeF(size));
            painter.end();
        }
    }
    if (resize) plot.resize(shown);
    plot.replot(QCustomPlot::rpQueuedReplot);
    return bytes;
}

void SavePicture(QCustomPlot& plot, QSize size, const QString& fileName, const TPictureOptions& options) {
    const TPictureFormat format = PictureFormatOf(fileName);
    const QByteArray bytes = RenderPicture(plot, size, format, options);
    if (bytes.isEmpty()) throw Exception("Cannot draw the picture for \"" + fileName.toStdString() + "\"");
    SaveFileWhole(fileName, [&](TOutputBuffer& out) {
        out.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
}

void PrintChart(QCustomPlot& plot, QPrinter& printer, const TPictureOptions& options) {
    TPictureDress dress(plot, options);
    plot.replot(QCustomPlot::rpImmediateRefresh);
    QCPPainter painter;
    if (!painter.begin(&printer)) throw Exception("Cannot print: the printer did not start");
    painter.setMode(QCPPainter::pmVectorized);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize logical = plot.size();
    const double fit = std::min(page.width() / logical.width(), page.height() / logical.height());
    Draw(plot, painter, logical, QSizeF(logical) * fit);
    painter.end();
}

QSize PictureSizeFromText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{2,5})x([0-9]{2,5})$"));
    const QRegularExpressionMatch match = form.match(text);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 16 || height < 16 || width > 16384 || height > 16384)
        throw EConvertError("Invalid picture size \"" + text.toStdString() +
                                 "\": give WIDTHxHEIGHT, each from 16 to 16384 pixels");
    return {width, height};
}

double PictureScaleFromText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,3})?$"));
    const double scale = form.match(text).hasMatch() ? text.toDouble() : 0;
    if (!(scale >= 0.25 && scale <= 8))
        throw EConvertError("Invalid picture scale \"" + text.toStdString() +
                                 "\": give a number from 0.25 to 8, such as 2 or 1.5");
    return scale;
}

}  // namespace horavant::chart
