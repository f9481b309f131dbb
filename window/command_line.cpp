#include "command_line.h"

#include <cerrno>
#include <cstring>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include "horavant_version.h"

namespace horavant {

std::string_view WindowHelpText() {
    return "usage: horavant [--help] [--version] [--chart [STUDY.json|PRICES.csv]] [QT-OPTIONS]\n"
           "       horavant --render STUDY.json --output FILE.png|FILE.svg [--size WxH]\n"
           "                [--from DATE] [--to DATE] [--log] [--scale F]\n"
           "\n"
           "Horavant is a calculator of dates and times for market-timing work. It projects a\n"
           "start date through a run of time cycles, measures the time between two dates and\n"
           "moves a date forward or back by an amount of time increments, all in one window.\n"
           "horavant-cli gives the same calculations to scripts.\n"
           "\n"
           "options:\n"
           "  --help     this help\n"
           "  --version  the program's name and version\n"
           "  --chart [FILE]\n"
           "             open the chart window too, on a study (JSON) or a price file\n"
           "  --render STUDY.json --output FILE.png|FILE.svg [--size WxH]\n"
           "             draw the study's chart into a picture (1280x800 unless --size\n"
           "             says otherwise) without a display, and end\n"
           "  --from DATE, --to DATE\n"
           "             the dates the picture shows (YYYY-MM-DD[THH:MM]); else all of them\n"
           "  --log      the logarithmic price scale\n"
           "  --scale F  text and line widths times F (0.25 to 8), for high-DPI screens\n"
           "             and print: the chart is laid out at the size over F\n"
           "\n"
           "Qt's own options are taken too, such as -platform offscreen (no display needed)\n"
           "or -style NAME. Dates, times and numbers follow the user's regional settings\n"
           "(LC_ALL, LC_TIME, LC_NUMERIC, LANG).\n";
}

std::string_view WindowUsageText() {
    const std::string_view help = WindowHelpText();
    return help.substr(0, help.find("\n\n") + 1);
}

QStringList ArgumentList(int argc, const char* const* argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
}

TWindowArguments ReadWindowArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    // -style NAME as Qt writes its options, --chart as the program does.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringLiteral("help")), version(QStringLiteral("version")),
        chart(QStringLiteral("chart")), render(QStringLiteral("render"), {}, QStringLiteral("FILE")),
        output(QStringLiteral("output"), {}, QStringLiteral("FILE")), size(QStringLiteral("size"), {}, QStringLiteral("WxH")),
        from(QStringLiteral("from"), {}, QStringLiteral("DATE")), to(QStringLiteral("to"), {}, QStringLiteral("DATE")),
        log(QStringLiteral("log")), scale(QStringLiteral("scale"), {}, QStringLiteral("F"));
    for (const QCommandLineOption& option : {help, version, chart, render, output, size, from, to, log, scale})
        parser.addOption(option);
    // Qt's own options that take a value.
    const QStringList qtOptions = {QStringLiteral("platform"),   QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"), QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                   QStringLiteral("qwindowtitle"), QStringLiteral("session"),
                                   QStringLiteral("style"),      QStringLiteral("stylesheet"),
                                   QStringLiteral("display"),    QStringLiteral("geometry"),
                                   QStringLiteral("title"),      QStringLiteral("name"),
                                   QStringLiteral("qmljsdebugger")};
    for (const QString& name : qtOptions) {
        QCommandLineOption option(name, {}, QStringLiteral("VALUE"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Qt's own options that take no value.
    for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // A failure is an option of the program's own left without a value,
    // which the parser can meet only at the end, or an option that is
    // neither the program's nor Qt's.
    TWindowArguments read;
    if (!parser.parse(arguments) && arguments.size() > 1) {
        const QString last = arguments.back();
        for (const QCommandLineOption* option : {&render, &output, &size, &from, &to, &scale})
            if (last == QStringLiteral("--") + option->names().front()) read.WithoutValue = last;
    }
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().front();
        // As given: the parser keeps the name without its dashes.
        for (const QString& argument : arguments.mid(1)) {
            const QString given = argument.section(QLatin1Char('='), 0, 0);
            if (given.startsWith(QLatin1Char('-')) && QString(given).remove(QRegularExpression(QStringLiteral("^-+"))) == name) {
                read.Unknown = given;
                break;
            }
        }
        if (read.Unknown.isEmpty()) read.Unknown = name;
    }
    for (const QString& name : parser.optionNames()) {
        if (name == help.names().front() && !read.Version) read.Help = true;
        if (name == version.names().front() && !read.Help) read.Version = true;
    }
    read.Chart = parser.isSet(chart);
    read.Render = parser.value(render);
    read.Output = parser.value(output);
    read.SizeGiven = parser.isSet(size);
    read.Size = parser.value(size);
    read.From = parser.value(from);
    read.To = parser.value(to);
    read.Log = parser.isSet(log);
    read.Scale = parser.value(scale);
    if (read.Chart && !parser.positionalArguments().isEmpty()) read.File = parser.positionalArguments().front();
    read.StyleAsked = parser.isSet(QStringLiteral("style"));
    return read;
}

std::optional<int> AnswerTextArguments(int argc, const char* const* argv, std::FILE* out) {
    const TWindowArguments arguments = ReadWindowArguments(ArgumentList(argc, argv));
    if (arguments.Help) {
        const std::string_view help = WindowHelpText();
        std::fwrite(help.data(), 1, help.size(), out);
    } else if (arguments.Version) {
        std::fprintf(out, "horavant %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
    } else {
        return std::nullopt;
    }
    if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
    std::fprintf(stderr, "horavant: Write error: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace horavant
