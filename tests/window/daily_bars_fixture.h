#pragma once
// A price file of daily bars on weekdays from 1830, a seeded random walk: the
// large chart the measurements and the benchmark draw.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <algorithm>

namespace horavant::chart {

// Writes count bars to fileName and returns it; "" when it cannot be written.
inline QString WriteDailyBars(const QString& fileName, int count) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray text = "Date,Open,High,Low,Close,Volume\n";
    QDate date(1830, 1, 1);
    double price = 100;
    unsigned seed = 14;
    for (int written = 0; written < count; date = date.addDays(1)) {
        if (date.dayOfWeek() > 5) continue;
        seed = seed * 1103515245u + 12345u;
        const double change = (static_cast<double>((seed >> 8) % 2001) - 1000) / 25000.0;
        const double open = price, close = price * (1 + change);
        const double high = std::max(open, close) * 1.004, low = std::min(open, close) * 0.996;
        text += date.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(open, 'f', 2) + ',' +
                QByteArray::number(high, 'f', 2) + ',' + QByteArray::number(low, 'f', 2) + ',' +
                QByteArray::number(close, 'f', 2) + ",1000\n";
        price = close;
        ++written;
    }
    file.write(text);
    return fileName;
}

}  // namespace horavant::chart
