#pragma once
// The chart as a picture file: PNG, or SVG drawn through QSvgGenerator, at a
// size of its own (the plot is laid out again at that size).
#include <QByteArray>
#include <QSize>
#include <QString>

class QCustomPlot;

namespace horavant::chart {

enum class TPictureFormat { Png, Svg };

// The format a file name asks for by its suffix (.png, .svg, any case);
// raises EConvertError naming the file for any other.
TPictureFormat PictureFormatOf(const QString& fileName);

// The bytes of the picture of plot at size (width × height pixels).
QByteArray RenderPicture(QCustomPlot& plot, QSize size, TPictureFormat format);

// Writes the picture to fileName whole or not at all.
void SavePicture(QCustomPlot& plot, QSize size, const QString& fileName);

// "WxH" with W and H from 16 to 16384, or EConvertError quoting text.
QSize PictureSizeFromText(const QString& text);

}  // namespace horavant::chart
