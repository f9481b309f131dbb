// Measures the two speed goals of the window and prints the figures:
//   start-up: from the process's start (and from main) to the first painted window;
//   Run with 1,000,000 cycles: from the press of Run to the list showing its lines.
//   with --full-list [START], a Run of 9,000,000 cycles from START (by default
//   3/24/2000 10:30:15 PM: lines long enough to reach the limit of line text),
//   which stops at the list's limits: the lines it kept and the process's
//   memory (resident set, now and at its peak) with the list full.
// Run it under any platform: QT_QPA_PLATFORM=offscreen, or a display (Xvfb).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "application.h"
#include "base/extended.h"
#include "button.h"
#include "error_dispatch.h"
#include "form1.h"
#include "line_list_model.h"
#include "text/regional.h"
#include "window_test_support.h"

namespace {

// Milliseconds the process had been running when this was called.
double ProcessAgeMs() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 1; i <= 22 && stat >> field; ++i) {
    }
    const double startTicks = std::stod(field);
    std::ifstream uptime("/proc/uptime");
    double up = 0;
    uptime >> up;
    return (up - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

struct FirstPaint : QObject {
    QElapsedTimer* clock;
    double at = -1;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && at < 0) {
            // Taken once the paint has been done, when the loop turns again.
            QTimer::singleShot(0, [this] {
                if (at < 0) at = clock->nsecsElapsed() / 1e6;
            });
        }
        return false;
    }
};

// A line of /proc/self/status in megabytes (VmRSS, VmHWM).
double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kilobytes = 0;
    while (status >> name) {
        if (name == field + ":") {
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const double ageAtMain = ProcessAgeMs();
    QElapsedTimer sinceMain;
    sinceMain.start();

    horavant::InitFloatingPointEnvironment();
    horavant::ReadRegionalFormats();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    horavant::SetApplicationTitle(horavant::ApplicationTitleFromPath(QString::fromLocal8Bit(argv[0])));

    horavant::TForm1 form;
    FirstPaint paint;
    paint.clock = &sinceMain;
    form.installEventFilter(&paint);
    form.show();
    while (paint.at < 0 && sinceMain.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up to first paint: %.1f ms from main, %.0f ms from process start (10 ms ticks)\n", paint.at,
                ageAtMain + paint.at);

    form.Edit1->setText("3/24/2000");
    form.Edit2->setText("1000000");
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer run;
        run.start();
        form.Button1->click();
        const double computed = run.nsecsElapsed() / 1e6;
        form.ListBox1->scrollToBottom();
        form.ListBox1->viewport()->repaint();
        QCoreApplication::processEvents();
        const double shown = run.nsecsElapsed() / 1e6;
        std::printf("Run 1,000,000 cycles, round %d: %d lines; click handled in %.1f ms, list shown after %.1f ms\n",
                    round, form.ListBox1->model()->rowCount(), computed, shown);
    }
    if (argc > 1 && std::string(argv[1]) == "--full-list") {
        form.Edit1->setText(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("3/24/2000 10:30:15 PM"));
        form.Edit2->setText("9000000");
        std::printf("before the full Run: resident %.0f MB\n", StatusMegabytes("VmRSS"));
        const auto boxes = horavant::test::CatchErrorBoxes([&] { form.Button1->click(); });
        for (const auto& box : boxes) std::printf("error box: %s\n", qPrintable(box.text));
        form.ListBox1->scrollToBottom();
        form.ListBox1->viewport()->repaint();
        QCoreApplication::processEvents();
        std::printf("Run 9,000,000 cycles from %s: %d lines kept; resident %.0f MB, peak %.0f MB\n",
                    qPrintable(form.Edit1->text()), form.ListBox1->model()->rowCount(), StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
    }
    return 0;
}
