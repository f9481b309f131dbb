// Horavant: the calculator window.
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <clocale>
#include <cstdio>
#include <optional>

#include "application.h"
#include "base/errors.h"
#include "base/extended.h"
#include "chart_launch.h"
#include "chart_window.h"
#include "command_line.h"
#include "error_dispatch.h"
#include "form1.h"
#include "horavant_version.h"
#include "text/regional.h"

namespace {

// Qt's other messages, passed on by the render's handler.
QtMessageHandler qtMessages = nullptr;

// A picture rendered from the command line answers with its own messages
// alone: Qt's notice that it chose a runtime folder (XDG_RUNTIME_DIR unset,
// as under cron or in a container) says nothing about the picture.
void RenderMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (qtMessages) qtMessages(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version need no display.
    if (const std::optional<int> status = horavant::AnswerTextArguments(argc, argv, stdout)) return *status;
    horavant::InitFloatingPointEnvironment();
    if (const std::string missing = horavant::ReadRegionalFormats(); !missing.empty())
        std::fprintf(stderr, "horavant: warning: %s\n", missing.c_str());

    const horavant::TWindowArguments arguments = horavant::ReadWindowArguments(horavant::ArgumentList(argc, argv));
    // A command line that cannot be used is answered as horavant-cli answers
    // one: the program's name, "error:", the message and the usage lines.
    const auto usageError = [](const std::string& message) {
        const std::string_view usage = horavant::WindowUsageText();
        std::fprintf(stderr, "horavant: error: %s\n%.*s", message.c_str(), static_cast<int>(usage.size()),
                     usage.data());
        return 2;
    };
    if (!arguments.Unknown.isEmpty())
        return usageError("unknown option '" + arguments.Unknown.toStdString() + "'");
    horavant::chart::TChartArguments chart;
    try {
        chart = horavant::chart::ChartArgumentsOf(arguments);
    } catch (const horavant::EConvertError& error) {
        return usageError(error.what());
    }
    // The picture from the command line needs no display.
    if (chart.Render) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtMessages = qInstallMessageHandler(RenderMessages);
    }

    QApplication application(argc, argv);
    // Qt has made the user's locale the process's one; the C library's number
    // formatting stays in the C locale, the formats record carries the mark.
    std::setlocale(LC_NUMERIC, "C");
    horavant::SetApplicationTitle(horavant::ApplicationTitleFromPath(QString::fromLocal8Bit(argv[0])));
    QApplication::setApplicationName(horavant::ApplicationTitle());
    QApplication::setApplicationVersion(QString::fromUtf8(horavant::kVersion.data(), horavant::kVersion.size()));
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(horavant::kApplicationId.data(), horavant::kApplicationId.size()));
    // The classic look the layout was drawn for, unless -style asks otherwise.
    if (!arguments.StyleAsked) {
        if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(classic);
    }

    if (chart.Render) return horavant::chart::RenderFromCommandLine(chart);

    horavant::TForm1 form1;
    horavant::chart::TChartLauncher chartLauncher(form1);
    form1.show();
    form1.activateWindow();
    if (chart.Chart) {
        horavant::chart::TChartWindow& window = chartLauncher.Show();
        if (!chart.File.isEmpty()) horavant::Dispatch([&] { window.OpenFile(chart.File); });
    }
    return QApplication::exec();
}
