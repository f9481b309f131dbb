#include "chart_render.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSvgGenerator>


#include "errors.h"
#include "results_export.h"

namespace horavant::chart {

TPictureFormat PictureFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return TPictureFormat::Png;
    if (suffix == QLatin1String("svg")) return TPictureFormat::Svg;
    throw EConvertError("Cannot tell the picture format of \"" + fileName.toStdString() +
                             "\": the name must end in .png or .svg");
}

QByteArray RenderPicture(QCustomPlot& plot, QSize size, TPictureFormat format) {
    // Laid out and fitted at the asked size first, so that ticks, label rows
    // and the price scale are those of the picture, not of the window.
    const QSize shown = plot.size();
    const bool resize = shown != size && !plot.isVisible();
    if (resize) plot.resize(size);
    // A shown plot at its own size is drawn as it was last replotted.
    if (resize || !plot.isVisible() || shown != size) plot.replot(QCustomPlot::rpImmediateRefresh);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == TPictureFormat::Png) {
        const QImage image = plot.toPixmap(size.width(), size.height()).toImage();
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Horavant Chart"));
        QCPPainter painter;
        painter.begin(&generator);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot.toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    if (resize) plot.resize(shown);
    return bytes;
}

void SavePicture(QCustomPlot& plot, QSize size, const QString& fileName) {
    const TPictureFormat format = PictureFormatOf(fileName);
    const QByteArray bytes = RenderPicture(plot, size, format);
    if (bytes.isEmpty()) throw Exception("Cannot draw the picture for \"" + fileName.toStdString() + "\"");
    SaveFileWhole(fileName, [&](TOutputBuffer& out) {
        out.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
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

}  // namespace horavant::chart
