// Reading the chart, on the offscreen platform: the date axis at every zoom
// under two regional records (each label read back by the core's reader),
// the peak labels and the thinned pivot marks read back from the plot's
// items, the hover texts, the Clusters panel against horavant-cli's
// `clusters`, the log scale, the crosshair's tags, the legend's room, and
// pictures and printing.
#include <qcustomplot.h>

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>
#include <set>

#include "base/clock.h"
#include "base/errors.h"
#include "base/iso_date.h"
#include "chart_navigation.h"
#include "chart_reading.h"
#include "chart_render.h"
#include "chart_scene.h"
#include "chart_settings.h"
#include "chart_window.h"
#include "clusters_panel.h"
#include "crosshair.h"
#include "hover_text.h"
#include "legend_line.h"
#include "pivot_marks.h"
#include "results_export.h"
#include "sessions/calendars.h"
#include "shared_checks.h"
#include "text/date_pattern.h"
#include "text/date_text.h"
#include "text/regional.h"

using namespace horavant;
using namespace horavant::chart;

namespace {
constexpr TLocalTime kNow{2024, 6, 3, 9, 0, 0, 0};
const QString kFixtures = QStringLiteral(HORAVANT_CHART_FIXTURES);
const QString kCli = QStringLiteral(HORAVANT_CLI);

double Day(int year, int month, int day) {
    return *SerialFromCalendarDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                   static_cast<uint16_t>(day));
}

QString Iso(double day) {
    const TDecodedDateTime parts = SplitSerialDateTime(day);
    return QString::asprintf("%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
}

// The pixel rectangle of a text item as drawn.
QRectF TextRect(const QCPItemText* item) {
    return QRectF(item->topLeft->pixelPosition(), item->bottomRight->pixelPosition()).normalized();
}

QByteArray RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(kCli, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput();
}

// A study of 20 pivots ten days apart, each with cycles of 30 to 720 days:
// many layers and many clusters, on the prices of the fixture.
QString WriteCrowdedStudy(const QTemporaryDir& dir) {
    QString pivots;
    for (int i = 0; i < 20; ++i) {
        const QString date = Iso(Day(2023, 1, 3) + 10 * i);
        pivots += QStringLiteral(R"(%1{"name": "P_%2", "date": "%3", "kind": "%4",
             "cycles": [{"offsets": [30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 450, 540, 630, 720], "unit": "days"}]})")
                      .arg(i ? "," : "")
                      .arg(i + 1)
                      .arg(date, i % 2 ? "high" : "low");
    }
    const QString text = QStringLiteral(R"({"tolerance": 2, "minHits": 3, "from": "2023-02-01", "to": "2024-12-31",
        "prices": "%1", "pivots": [%2]})")
                             .arg(kFixtures + "/daily.csv", pivots);
    const QString path = dir.filePath("crowded_study.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text.toUtf8());
    return path;
}

// The day-line and time-line of a tick label read back under the current
// regional record: the tick's date-time, or nothing when the text is not one.
struct TReadBack {
    std::optional<double> value;
    enum { Time, Date, Month, Year } kind;
};

TReadBack ReadTickLabel(const QString& label, QString& lastDate) {
    const QStringList lines = label.split('\n');
    const auto read = [](const QString& text) -> std::optional<double> {
        try {
            return DateTimeFromText(text.toStdString());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    if (lines.size() == 2) lastDate = lines[1];
    const TRegionalFormats& formats = CurrentRegionalFormats();
    if (lines[0].contains(QChar::fromLatin1(formats.TimeDelimiter)))
        return {read(lastDate + ' ' + lines[0]), TReadBack::Time};
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    if (year.match(label).hasMatch()) return {Day(label.toInt(), 1, 1), TReadBack::Year};
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromStdString(formats.MonthAbbreviations[m]);
        static const QRegularExpression monthYear(QStringLiteral("^(\\S+) ([0-9]{4})$"));
        const QRegularExpressionMatch match = monthYear.match(label);
        if (match.hasMatch() && match.captured(1) == name) return {Day(match.captured(2).toInt(), m + 1, 1), TReadBack::Month};
    }
    return {read(label), TReadBack::Date};
}
}  // namespace

class ChartReadingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TChartWindow> chart;

    void Show(QSize plotSize) {
        chart->Plot().setMinimumSize(plotSize);
        chart->Plot().setMaximumSize(plotSize);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        chart->Plot().replot();
    }

private slots:
    // What the chart keeps (views, templates) goes to the test's own folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // Each case starts without views or templates kept by another.
        ChartSettings().clear();
        SetClockSource([] { return kNow; });
        SetCurrentRegionalFormats(UnitedStatesFormats());
        dir = std::make_unique<QTemporaryDir>();
        chart = std::make_unique<TChartWindow>();
    }

    void cleanup() {
        chart.reset();
        dir.reset();
        SetCurrentRegionalFormats(UnitedStatesFormats());
        SetAskSaveFileName({});
        SetClockSource({});
    }

    void dateAxisAtEveryZoom_data() {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("sessions");
        QTest::addColumn<double>("span");  // days of view
        QTest::addColumn<int>("kind");     // what the labels are
        const double minute = 1.0 / 1440;
        for (const bool german : {false, true}) {
            const char* name = german ? "day-first 24-hour" : "United States";
            QTest::addRow("%s, 1 minute", name) << german << false << minute << int(TReadBack::Time);
            QTest::addRow("%s, 1 hour", name) << german << false << 60 * minute << int(TReadBack::Time);
            QTest::addRow("%s, 1 day", name) << german << false << 1.0 << int(TReadBack::Time);
            QTest::addRow("%s, 1 month", name) << german << false << 30.0 << int(TReadBack::Date);
            QTest::addRow("%s, 10 years", name) << german << false << 3652.5 << int(TReadBack::Year);
            QTest::addRow("%s, sessions, 1 month", name) << german << true << 21.0 << int(TReadBack::Date);
            QTest::addRow("%s, sessions, 1 year", name) << german << true << 252.0 << int(TReadBack::Month);
            QTest::addRow("%s, sessions, 10 years", name) << german << true << 2520.0 << int(TReadBack::Year);
        }
    }

    void dateAxisAtEveryZoom() {
        QFETCH(bool, german);
        QFETCH(bool, sessions);
        QFETCH(double, span);
        QFETCH(int, kind);
        if (german) SetCurrentRegionalFormats(testing::GermanLikeFormats());
        Show(QSize(1000, 400));
        TChartScene& scene = chart->Scene();
        if (sessions) scene.SetSpacing(std::make_shared<TSessionSpacing>(CalendarByCode("XNYS"), 45000));
        const double centre = scene.Spacing().X(Day(2024, 3, 15) + 10.5 / 24);
        chart->Plot().xAxis->setRange(centre - span / 2, centre + span / 2);
        chart->Plot().replot();
        QCPAxis* axis = chart->Plot().xAxis;
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        QVERIFY2(ticks.size() >= 2, qPrintable(QStringList(labels.begin(), labels.end()).join("|") + QString(" %1 %2 %3").arg(axis->range().lower, 0, 'f', 6).arg(axis->range().upper, 0, 'f', 6).arg(axis->axisRect()->width()) + QString(" plot %1x%2 rect %3 vp %4").arg(chart->Plot().viewport().width()).arg(chart->Plot().width()).arg(chart->Plot().height()).arg(chart->Scene().PriceRect()->width())));
        QCOMPARE(labels.size(), ticks.size());
        const QFontMetrics metrics(axis->tickLabelFont());
        QString lastDate;
        double previous = -INFINITY, previousRight = -INFINITY;
        for (int i = 0; i < ticks.size(); ++i) {
            const QString& label = labels[i];
            const TReadBack back = ReadTickLabel(label, lastDate);
            QVERIFY2(back.value.has_value(), qPrintable(label));
            QCOMPARE(int(back.kind), kind);
            // The first label within a day says which day.
            if (i == 0 && kind == TReadBack::Time) QVERIFY2(label.contains('\n'), qPrintable(label));
            // The label stands for its tick's date-time (a session's date on sessions spacing).
            const double value = scene.Spacing().DateAt(ticks[i]);
            if (kind == TReadBack::Time)
                QVERIFY2(std::abs(*back.value - value) < 0.5 / 86400, qPrintable(label));
            else if (kind == TReadBack::Date)
                QCOMPARE(*back.value, std::floor(value));
            else  // the first session of the month or year on sessions spacing
                QVERIFY2(std::floor(value) - *back.value >= 0 && std::floor(value) - *back.value < 5, qPrintable(label));
            QVERIFY2(*back.value > previous, qPrintable(label));
            previous = *back.value;
            // Labels never touch.
            int width = 0;
            for (const QString& line : label.split('\n')) width = std::max(width, metrics.horizontalAdvance(line));
            const double pixel = axis->coordToPixel(ticks[i]);
            QVERIFY2(pixel - width / 2.0 > previousRight, qPrintable(label));
            previousRight = pixel + width / 2.0;
            // In the record's own forms: a 12-hour clock with its words, or 24 hours.
            if (kind == TReadBack::Time) QCOMPARE(label.contains(QRegularExpression(" (AM|PM)")), !german);
        }
    }

    void intradayBarsOnSessionsSpacing() {
        // Five-minute bars from 9:30 to 15:55 on three sessions around a
        // weekend: side by side, each session in its unit, the nights and
        // the weekend taking no room.
        QByteArray text = "Date,Open,High,Low,Close\n";
        for (const char* day : {"2024-03-14", "2024-03-15", "2024-03-18"})
            for (int minute = 9 * 60 + 30; minute < 16 * 60; minute += 5)
                text += QByteArray(day) + QString::asprintf("T%02d:%02d,10,11,9,10.5\n", minute / 60, minute % 60).toLatin1();
        QFile file(dir->filePath("five_minutes.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        Show(QSize(1000, 400));
        chart->OpenPrices(file.fileName());
        chart->SetCalendar("XNYS");
        const auto* spacing = dynamic_cast<const TSessionSpacing*>(&chart->Scene().Spacing());
        QVERIFY(spacing && spacing->Hours());
        QVERIFY(std::abs(spacing->Hours()->Open - 9.5 / 24) < 1e-9);
        const auto& bars = chart->Scene().Bars().Bars;
        QCOMPARE(bars.size(), std::size_t{3 * 78});
        double previous = -INFINITY;
        for (const TBar& bar : bars) {
            const double x = spacing->X(bar.Time);
            QVERIFY(x > previous);
            // Evenly: one 78th of a session apart, across nights and the weekend too.
            if (previous > -INFINITY) QVERIFY2(std::abs(x - previous - 1.0 / 78) < 1e-9, qPrintable(QString::number(x - previous)));
            previous = x;
            QVERIFY(std::abs(spacing->DateAt(x) - bar.Time) < 1e-8);  // a millisecond
        }
        // The axis over two sessions: times, the first of each session with its date.
        chart->Plot().xAxis->setRange(spacing->X(bars[40].Time), spacing->X(bars[150].Time));
        chart->Plot().replot();
        const QVector<double> ticks = chart->Plot().xAxis->tickVector();
        const QVector<QString> labels = chart->Plot().xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 3);
        QString lastDate;
        int dates = 0;
        for (int i = 0; i < ticks.size(); ++i) {
            dates += labels[i].contains('\n');
            const TReadBack back = ReadTickLabel(labels[i], lastDate);
            QVERIFY2(back.value && back.kind == TReadBack::Time, qPrintable(labels[i]));
            QVERIFY2(std::abs(*back.value - spacing->DateAt(ticks[i])) < 0.5 / 86400, qPrintable(labels[i]));
        }
        QCOMPARE(dates, 2);
    }

    void peakLabelsNeverOverlapAndGiveWay_data() {
        QTest::addColumn<QSize>("size");
        QTest::addRow("640x400") << QSize(640, 400);
        QTest::addRow("1600x900") << QSize(1600, 900);
    }

    void peakLabelsNeverOverlapAndGiveWay() {
        QFETCH(QSize, size);
        Show(size);
        chart->OpenStudy(WriteCrowdedStudy(*dir));
        const TStudyResult& result = *chart->Doc().Result();
        QVERIFY(result.Clusters.size() > 20);
        for (const double zoom : {1.0, 0.25}) {
            chart->Scene().ShowAll();
            chart->Scene().Zoom(zoom);
            chart->Plot().replot();
            const auto& labels = chart->Scene().PeakLabels();
            QCOMPARE(labels.size(), result.Clusters.size());
            QCPAxisRect* strip = chart->Scene().StripRect();
            QCPAxis* x = strip->axis(QCPAxis::atBottom);
            QCPAxis* y = strip->axis(QCPAxis::atLeft);
            std::vector<QRectF> shown;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                if (!labels[i]->visible()) continue;
                const QRectF rect = TextRect(labels[i]);
                // Inside the strip, clear of the others and of every score bar under it.
                QVERIFY(rect.top() >= strip->top() - 0.5);
                for (const QRectF& other : shown) QVERIFY(!rect.intersects(other));
                shown.push_back(rect);
                for (std::size_t d = 0; d < result.Days.size(); ++d) {
                    const double bar = x->coordToPixel(chart->Scene().Spacing().X(result.Days[d]));
                    if (bar < rect.left() - 1 || bar > rect.right() + 1) continue;
                    QVERIFY2(y->coordToPixel(result.Scores[d]) >= rect.bottom(), qPrintable(labels[i]->text()));
                }
            }
            QVERIFY(!shown.empty());
            // The highest peak in view always has its label; a hidden one gives
            // way to a label of a score at least as high.
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const double peak = chart->Scene().Spacing().X(result.Days[result.Clusters[i].Peak]);
                if (!x->range().contains(peak)) continue;
                QVERIFY2(labels[i]->visible(), qPrintable(labels[i]->text()));
                break;
            }
        }
        // The Clusters panel lists every cluster, shown or not.
        QCOMPARE(chart->Reading().ClustersPanel().ClusterModel()->rowCount(), int(result.Clusters.size()));
    }

    void pivotMarksOnePerCandleAndApart() {
        Show(QSize(400, 300));
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->SetPivotStrength(1);
        chart->Navigation().ShowAll();
        const TChartScene& scene = chart->Scene();
        const int size = scene.BarsPerCandle();
        QVERIFY2(size >= 2, qPrintable(QString::number(size)));
        const auto* candles = qobject_cast<QCPFinancial*>(chart->Plot().plottable(0));
        QVERIFY(candles);
        const auto& bars = scene.Bars().Bars;
        for (const bool high : {true, false}) {
            // The extreme pivot of each candle, from the bars.
            std::map<int, double> extreme;
            for (const TPivotMark& pivot : scene.Bars().Pivots) {
                if ((pivot.Kind == TPivotKind::High) != high) continue;
                const auto bar = std::find_if(bars.begin(), bars.end(), [&](const TBar& b) { return b.Time == pivot.Time; });
                QVERIFY(bar != bars.end());
                const int candle = int(bar - bars.begin()) / size;
                auto [it, fresh] = extreme.emplace(candle, pivot.Price);
                if (!fresh) it->second = high ? std::max(it->second, pivot.Price) : std::min(it->second, pivot.Price);
            }
            QVERIFY(extreme.size() < std::size_t(std::count_if(
                                         scene.Bars().Pivots.begin(), scene.Bars().Pivots.end(),
                                         [&](const TPivotMark& p) { return (p.Kind == TPivotKind::High) == high; })));
            // Each mark at a candle's place and its extreme price; none closer
            // to another than a mark's width, and a candle's extreme left out
            // only for a mark at least as extreme beside it.
            const QCPGraph* marks = high ? scene.HighMarks() : scene.LowMarks();
            const QCPAxis* x = chart->Plot().xAxis;
            const double width = marks->scatterStyle().size();
            std::map<double, double> drawn;  // key, price
            for (auto mark = marks->data()->constBegin(); mark != marks->data()->constEnd(); ++mark)
                drawn.emplace(mark->key, mark->value);
            QCOMPARE(int(drawn.size()), marks->data()->size());
            QVERIFY(!drawn.empty());
            for (auto a = drawn.begin(), b = std::next(a); b != drawn.end(); ++a, ++b)
                QVERIFY(x->coordToPixel(b->first) - x->coordToPixel(a->first) >= width - 0.5);
            for (const auto& [candle, price] : extreme) {
                const auto& data = *(candles->data()->constBegin() + candle);
                QVERIFY(high ? price <= data.high : price >= data.low);
                const auto mark = drawn.find(data.key);
                if (mark != drawn.end()) {
                    QCOMPARE(mark->second, price);
                    continue;
                }
                const bool covered = std::any_of(drawn.begin(), drawn.end(), [&](const auto& other) {
                    return std::abs(x->coordToPixel(other.first) - x->coordToPixel(data.key)) < width &&
                           (high ? other.second >= price : other.second <= price);
                });
                QVERIFY(covered);
            }
        }
        // Zoomed in to one bar a candle, every pivot has its mark.
        chart->Plot().xAxis->setRange(Day(2023, 9, 1), Day(2023, 10, 1));
        chart->Plot().replot();
        QCOMPARE(scene.BarsPerCandle(), 1);
        const auto inView = std::count_if(scene.Bars().Pivots.begin(), scene.Bars().Pivots.end(), [&](const TPivotMark& p) {
            return chart->Plot().xAxis->range().contains(p.Time);
        });
        QVERIFY(inView > 2);
        QCOMPARE(scene.HighMarks()->data()->size() + scene.LowMarks()->data()->size(), int(inView));
    }

    // An outside bar is a swing high and a swing low at once: its candle
    // carries both marks, the high's triangle above its price pointing down
    // at it, the low's below pointing up.
    void highAndLowOfOneCandleEachHaveTheirMark() {
        const QString path = dir->filePath(QStringLiteral("outside.csv"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Date,Open,High,Low,Close\n2024-03-04,7,10,5,8\n2024-03-05,8,12,3,6\n"
                       "2024-03-06,6,10,5,7\n");
        }
        Show(QSize(400, 300));
        chart->OpenPrices(path);
        chart->SetPivotStrength(1);
        chart->Navigation().ShowAll();
        const TChartScene& scene = chart->Scene();
        QCOMPARE(scene.BarsPerCandle(), 1);
        const std::vector<TPivotMark>& pivots = scene.Bars().Pivots;
        QCOMPARE(pivots.size(), std::size_t(2));
        QCOMPARE(pivots[0].Kind, TPivotKind::High);
        QCOMPARE(pivots[1].Kind, TPivotKind::Low);
        const double x = scene.Spacing().X(Day(2024, 3, 5));
        for (const TPivotKind kind : {TPivotKind::High, TPivotKind::Low}) {
            const bool high = kind == TPivotKind::High;
            const QCPGraph* marks = high ? scene.HighMarks() : scene.LowMarks();
            QCOMPARE(marks->data()->size(), 1);
            QCOMPARE(marks->data()->constBegin()->key, x);
            QCOMPARE(marks->data()->constBegin()->value, high ? 12.0 : 3.0);
            // The graph's style is its kind's: in the path's units, y grows
            // downwards, so a high's triangle lies at negative y.
            const QCPScatterStyle style = marks->scatterStyle();
            QCOMPARE(style.shape(), QCPScatterStyle::ssCustom);
            const QCPScatterStyle own = PivotMarkStyle(kind, style.size());
            QCOMPARE(style.customPath(), own.customPath());
            const QRectF shape = style.customPath().boundingRect();
            QVERIFY2(high ? shape.bottom() < 0 : shape.top() > 0, qPrintable(QString::number(shape.top())));
        }
        QVERIFY(scene.HighMarks()->scatterStyle().customPath() != scene.LowMarks()->scatterStyle().customPath());
    }

    void hoverTextsOfALineAndAStripDay() {
        Show(QSize(1100, 600));
        chart->OpenStudy(kFixtures + "/study.json");
        const TChartScene& scene = chart->Scene();
        const TStudyResult& result = *chart->Doc().Result();
        // The line of 120 days from the Sep 2023 low, on 1/18/2024.
        chart->Plot().xAxis->setRange(scene.Spacing().X(Day(2024, 1, 1)), scene.Spacing().X(Day(2024, 2, 15)));
        chart->Plot().replot();
        const QCPAxisRect* prices = scene.PriceRect();
        int layer = -1;
        for (std::size_t l = 0; l < scene.Layers().size(); ++l)
            if (scene.Layers()[l].CycleSet == "offsets in days") layer = int(l);
        QVERIFY(layer >= 0);
        const double lineX = chart->Plot().xAxis->coordToPixel(scene.Spacing().X(Day(2024, 1, 18)));
        const QString text = HoverTextAt(scene, &result, QPointF(lineX + 2, prices->center().y()));
        QVERIFY2(text.contains(QStringLiteral("Sep 2023 low \u00b7 offsets in days (layer %1)\ncycle 120   value 120   1/18/2024")
                                   .arg(layer + 1)),
                 qPrintable(text));
        // The square root line of the same day is under the pointer too.
        QVERIFY2(text.contains(QStringLiteral("Sep 2023 low \u00b7 16 days, square roots, base 30")), qPrintable(text));
        QVERIFY(HoverTextAt(scene, &result, QPointF(lineX + 40, prices->center().y())).isEmpty());

        // The strip's day of 1/16/2024: the peak, its score and the hits that make it.
        const QCPAxisRect* strip = scene.StripRect();
        const double dayX = strip->axis(QCPAxis::atBottom)->coordToPixel(scene.Spacing().X(Day(2024, 1, 16)));
        const QString day = HoverTextAt(scene, &result, QPointF(dayX, strip->center().y()));
        QStringList lines = day.split('\n');
        QCOMPARE(lines.front(), QStringLiteral("1/16/2024: score 6 (minHits 3), in the cluster of 1/3/2024 to 1/23/2024 "
                                               "(peak 1/16/2024, score 6)"));
        lines.removeFirst();
        QCOMPARE(lines.size(), 6);  // one line per hit the score counts
        QCOMPARE(lines.front(), QStringLiteral("Sep 2023 low \u00b7 16 days, square roots, base 30 \u00b7 cycle 14 \u00b7 1/10/2024 5:59:35 AM"));
        QVERIFY(lines.contains(QStringLiteral("Jul 2023 high \u00b7 30 weeks, equal steps \u00b7 cycle 27 \u00b7 1/19/2024")));
        // Every day's list holds as many hits as its score (up to the first twelve).
        for (std::size_t d = 0; d < result.Days.size(); ++d) {
            const int hits = int(StripDayHoverText(result, d).count('\n'));
            QCOMPARE(hits, std::min(result.Scores[d], 12) + (result.Scores[d] > 12 ? 1 : 0));
        }

        // The window shows it while the pointer moves over the strip.
        QMouseEvent move(QEvent::MouseMove, QPointF(dayX, strip->center().y()), chart->Plot().mapToGlobal(QPointF(dayX, strip->center().y())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart->Plot(), &move);
        QCOMPARE(chart->Hover().Text(), day);
    }

    void clustersPanelIsTheCommandLinesClusters() {
        Show(QSize(1100, 600));
        for (const QString& study : {kFixtures + "/study.json", WriteCrowdedStudy(*dir)}) {
            chart->OpenStudy(study);
            TClustersPanel& panel = chart->Reading().ClustersPanel();
            const QByteArray text = RunCli({"clusters", "--study", study});
            QVERIFY(!text.isEmpty());
            // The command line's blocks: a cluster's line, then its hits.
            QStringList blocks = QString::fromUtf8(text).split("\n\n", Qt::SkipEmptyParts);
            blocks.removeFirst();  // the summary line
            QCOMPARE(panel.ClusterModel()->rowCount(), blocks.size());
            for (int rank = 1; rank <= blocks.size(); ++rank) {
                QStringList lines = blocks[rank - 1].split('\n', Qt::SkipEmptyParts);
                const QStringList head = lines.takeFirst().split('\t');
                panel.ChooseRank(rank);
                QCOMPARE(panel.ChosenRank(), rank);
                const QAbstractItemModel* list = panel.ClusterList->model();
                const int row = panel.ClusterList->currentIndex().row();
                const auto cell = [&](int column) { return list->index(row, column).data(Qt::UserRole); };
                QCOMPARE(Iso(cell(TClustersPanel::Peak).toDouble()), head[0]);
                QCOMPARE(QStringLiteral("score %1").arg(list->index(row, TClustersPanel::Score).data().toString()), head[1]);
                QCOMPARE(QStringLiteral("%1 pivots").arg(cell(TClustersPanel::Pivots).toInt()), head[2]);
                QCOMPARE(Iso(cell(TClustersPanel::First).toDouble()) + " to " + Iso(cell(TClustersPanel::Last).toDouble()),
                         head[3]);
                QCOMPARE(cell(TClustersPanel::Hits).toInt(), lines.size());
                const QStandardItemModel* hits = panel.HitModel();
                QCOMPARE(hits->rowCount(), lines.size());
                for (int h = 0; h < lines.size(); ++h) {
                    const QStringList fields = lines[h].trimmed().split('\t');
                    QCOMPARE(Iso(hits->item(h, TClustersPanel::HitDay)->data(Qt::UserRole).toDouble()), fields[0]);
                    QCOMPARE(hits->item(h, TClustersPanel::HitPivot)->text(), fields[1]);
                    QCOMPARE(hits->item(h, TClustersPanel::HitCycleSet)->text(), fields[2]);
                    QCOMPARE(hits->item(h, TClustersPanel::HitCycle)->text(), fields[3]);
                }
                // Choosing it shows the run, with room around it.
                const QCPRange shown = chart->Plot().xAxis->range();
                QVERIFY(shown.lower < chart->Scene().Spacing().X(cell(TClustersPanel::First).toDouble()));
                QVERIFY(shown.upper > chart->Scene().Spacing().X(cell(TClustersPanel::Last).toDouble()));
                QVERIFY(shown.size() < 200);
            }
            // By date: the peaks in ascending order.
            panel.SortByDate();
            const QAbstractItemModel* list = panel.ClusterList->model();
            for (int row = 1; row < list->rowCount(); ++row)
                QVERIFY(list->index(row - 1, TClustersPanel::Peak).data(Qt::UserRole).toDouble() <
                        list->index(row, TClustersPanel::Peak).data(Qt::UserRole).toDouble());
            panel.SortByScore();
            for (int row = 1; row < list->rowCount(); ++row)
                QVERIFY(list->index(row - 1, TClustersPanel::Score).data().toInt() >=
                        list->index(row, TClustersPanel::Score).data().toInt());

            // Its export is the command line's file.
            const QString csv = dir->filePath("panel.csv");
            SetAskSaveFileName([&](QWidget*, const QString&, const QString&, const QString&) { return csv; });
            panel.ExportCsv->click();
            QFile file(csv);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), RunCli({"clusters", "--study", study, "--output", "csv"}));
        }
    }

    void logScaleAndCrosshairTags() {
        Show(QSize(900, 500));
        chart->OpenPrices(kFixtures + "/daily.csv");
        chart->Navigation().ShowAll();
        QAction* log = chart->findChild<QAction*>("LogScale");
        QVERIFY(log);
        QCOMPARE(log->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
        log->trigger();
        QVERIFY(chart->Scene().LogScale());
        QCOMPARE(chart->Plot().yAxis->scaleType(), QCPAxis::stLogarithmic);
        // The prices in view fill the scale with a margin.
        const QCPRange range = chart->Plot().yAxis->range();
        QVERIFY(range.lower < 3963.76 && range.lower > 3700);
        QVERIFY(range.upper > 4600);

        // The price and the date under the pointer, on the axes.
        const QCPAxisRect* prices = chart->Scene().PriceRect();
        const QPointF at(prices->left() + prices->width() * 0.4, prices->top() + prices->height() * 0.6);
        QMouseEvent move(QEvent::MouseMove, at, chart->Plot().mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart->Plot(), &move);
        const QCPItemText* price = chart->Crosshair().PriceTag();
        const QCPItemText* date = chart->Crosshair().DateTag();
        QVERIFY(price->visible() && date->visible());
        QCOMPARE(price->text(), QString::number(chart->Plot().yAxis->pixelToCoord(at.y()), 'f', 0));
        // The date of the bar under the pointer, when one is.
        const std::optional<std::size_t> bar = chart->Scene().BarAt(at.x());
        const double named = bar ? chart->Scene().Bars().Bars[*bar].Time : std::floor(chart->Plot().xAxis->pixelToCoord(at.x()));
        QCOMPARE(date->text(), QString::fromStdString(DateTimeToText(named)));
        QVERIFY(std::abs(price->position->pixelPosition().y() - at.y()) < 1);
        QVERIFY(TextRect(price).right() <= prices->left());
        QVERIFY(TextRect(date).top() >= prices->bottom());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&chart->Plot(), &leave);
        QVERIFY(!price->visible() && !date->visible());

        // Under a record with a decimal comma, the tag writes one (a tenth
        // on the log scale at about 100).
        SetCurrentRegionalFormats(testing::GermanLikeFormats());
        chart->Plot().yAxis->setRange(99, 101);
        QApplication::sendEvent(&chart->Plot(), &move);
        QCOMPARE(price->text(), QString::number(chart->Plot().yAxis->pixelToCoord(at.y()), 'f', 1).replace('.', ','));
        SetCurrentRegionalFormats(UnitedStatesFormats());

        log->trigger();
        QCOMPARE(chart->Plot().yAxis->scaleType(), QCPAxis::stLinear);
        // Prices of zero or below have no logarithm: refused, the scale stays.
        QFile file(dir->filePath("negative.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Close\n2024-01-02,1.5\n2024-01-03,-0.25\n2024-01-04,0.75\n");
        file.close();
        chart->OpenPrices(file.fileName());
        QVERIFY_THROWS_EXCEPTION(Exception, chart->Scene().SetLogScale(true));
        QVERIFY(!chart->Scene().LogScale());
    }

    void legendCollapsesAndThePricesKeepHalfTheHeight() {
        Show(QSize(640, 400));
        chart->OpenStudy(WriteCrowdedStudy(*dir));
        chart->Plot().replot();
        QVERIFY(chart->Scene().LegendCollapsed());
        int lines = 0;
        for (int i = 0; i < chart->Plot().legend->itemCount(); ++i)
            if (auto* line = qobject_cast<TLegendLine*>(chart->Plot().legend->item(i))) {
                ++lines;
                QVERIFY(line->Text().startsWith("20 layers"));
            }
        QCOMPARE(lines, 1);
        const int plotHeight = chart->Plot().height();
        const int withLegend = chart->Scene().PriceRect()->height();
        QVERIFY2(withLegend * 2 >= plotHeight, qPrintable(QString("%1 of %2").arg(withLegend).arg(plotHeight)));
        QAction* legend = chart->findChild<QAction*>("Legend");
        QVERIFY(legend && legend->isChecked());
        legend->trigger();
        QVERIFY(!chart->Scene().LegendShown());
        QVERIFY(chart->Scene().PriceRect()->height() > withLegend);
        // Room enough, every layer has its line.
        chart->Reading().SetLegendShown(true);
        Show(QSize(1600, 1000));
        QVERIFY(!chart->Scene().LegendCollapsed());
    }

    void picturesHaveATitleAndNoMarkers() {
        chart->OpenStudy(WriteCrowdedStudy(*dir));
        chart->Scene().SetChosenBar(10);
        const QString title = PictureTitle(chart->Scene(), chart->Doc());
        QVERIFY2(title.startsWith("crowded_study.json  \u00b7  "), qPrintable(title));
        QVERIFY2(title.endsWith("  \u00b7  calendar days"), qPrintable(title));
        // PNG at the asked size, scaled or not.
        for (const auto& [size, scale] : {std::pair{QSize(640, 400), 1.0}, std::pair{QSize(4000, 2500), 3.0}}) {
            const QByteArray png = RenderPicture(chart->Plot(), size, TPictureFormat::Png, {title, scale});
            QCOMPARE(QImage::fromData(png).size(), size);
        }
        // SVG: its size in millimetres that of its pixels at 96 dpi, the title
        // as written (underscores too), no crosshair and no chosen-bar line.
        const QByteArray svg = RenderPicture(chart->Plot(), QSize(960, 480), TPictureFormat::Svg, {title, 1});
        QDomDocument document;
        QVERIFY(document.setContent(svg));
        const QDomElement root = document.documentElement();
        QCOMPARE(root.attribute("width"), QStringLiteral("254mm"));
        QCOMPARE(root.attribute("height"), QStringLiteral("127mm"));
        QCOMPARE(root.attribute("viewBox"), QStringLiteral("0 0 960 480"));
        QVERIFY(svg.contains("crowded_study.json"));
        QVERIFY(svg.contains("P_1"));
        QVERIFY(!svg.contains("stroke-dasharray=\"1,"));  // the chosen bar's dotted line
        QCOMPARE(chart->Scene().ChosenBar(), std::optional<std::size_t>(10));

        // Printed to a PDF file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir->filePath("chart.pdf"));
        PrintChart(chart->Plot(), printer, {title, 1});
        QFile pdf(dir->filePath("chart.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 20000);
    }
};

QTEST_MAIN(ChartReadingTest)
#include "chart_reading_test.moc"
