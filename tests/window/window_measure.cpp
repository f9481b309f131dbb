// Measures the two speed goals of the window and prints the figures:
//   start-up: from the process's start (and from main) to the first painted window;
//   Run with 1,000,000 cycles: from the press of Run to the list showing its lines.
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
#include "button.h"
#include "error_dispatch.h"
#include "extended.h"
#include "form1.h"
#include "line_list_model.h"
#include "regional.h"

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
    return 0;
}
