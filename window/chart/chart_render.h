#pragma once
// The chart as a picture: PNG, or SVG drawn through QSvgGenerator (its
// physical size that of its pixels at 96 dots per inch), or a printed page.
// A picture carries a title line and shows neither the chosen bar's marker
// nor the crosshair.
#include <QByteArray>
#include <QSize>
#include <QString>

class QCustomPlot;
class QPrinter;

namespace horavant::chart {

enum class TPictureFormat { Png, Svg };

struct TPictureOptions {
    QString Title;     // the line above the chart; none when empty
    double Scale = 1;  // text and line widths times this: the chart is laid out at size / Scale
};

// The format a file name asks for by its suffix (.png, .svg, any case);
// raises EConvertError naming the file for any other.
TPictureFormat PictureFormatOf(const QString& fileName);

// The bytes of the picture of plot at size (width × height pixels). A plot
// that is not shown is laid out again at the picture's size first; a shown
// one is drawn as it is laid out in its window.
QByteArray RenderPicture(QCustomPlot& plot, QSize size, TPictureFormat format, const TPictureOptions& options = {});

// Writes the picture to fileName whole or not at all.
void SavePicture(QCustomPlot& plot, QSize size, const QString& fileName, const TPictureOptions& options = {});

// Prints the chart as it is laid out in its window, as large as the page
// allows (keeping its proportions), drawn as vectors.
void PrintChart(QCustomPlot& plot, QPrinter& printer, const TPictureOptions& options = {});

// "WxH" with W and H from 16 to 16384, or EConvertError quoting text.
QSize PictureSizeFromText(const QString& text);

// A scale from 0.25 to 8 as a decimal number with a point ("3", "1.5"), or
// EConvertError quoting text.
double PictureScaleFromText(const QString& text);

}  // namespace horavant::chart
