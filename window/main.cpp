// Horavant: the calculator window.
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <clocale>

#include "application.h"
#include "error_dispatch.h"
#include "extended.h"
#include "form1.h"
#include "regional.h"

int main(int argc, char** argv) {
    horavant::InitFloatingPointEnvironment();
    horavant::ReadRegionalFormats();

    QApplication application(argc, argv);
    // Qt has made the user's locale the process's one; the C library's number
    // formatting stays in the C locale, the formats record carries the mark.
    std::setlocale(LC_NUMERIC, "C");
    horavant::SetApplicationTitle(horavant::ApplicationTitleFromPath(QString::fromLocal8Bit(argv[0])));
    QApplication::setApplicationName(horavant::ApplicationTitle());
    // The classic look the layout was drawn for, unless -style asks otherwise.
    bool styleAsked = false;
    for (int i = 1; i < argc; ++i) styleAsked = styleAsked || QString::fromLocal8Bit(argv[i]).startsWith("-style");
    if (!styleAsked) {
        if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(classic);
    }

    horavant::TForm1 form1;
    form1.show();
    form1.activateWindow();
    return QApplication::exec();
}
