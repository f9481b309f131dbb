#include "application.h"

#include "text/regional.h"

namespace horavant {

QString ApplicationTitleFromPath(const QString& path) {
    QString name = path;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype period = name.indexOf(QLatin1Char('.'));
    if (period >= 0) name.truncate(period);
    QString title;
    title.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        title.append(i == 0 ? c.toUpper() : c.toLower());
    }
    return title;
}

}  // namespace horavant
