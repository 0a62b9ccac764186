// A whole storyboard on the real window, offscreen: twenty 3000 x 4243 JPEG
// pages opened at width 7000, a corner click while the pages are found and
// again after, every page stepped through with Page Down, every panel
// exported; then the command line's --export-panels on the same pages.
// Prints each figure and the peak resident memory of the window's run.
// `storyboard_run [PAGES]` (20 by default).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QApplication>

#include "shapes/memory_reuse.h"
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include "cli/storyboard_pages.h"
#include "pages/storyboard_flow.h"
#include "support/ui_support.h"
#include "window_run.h"

using namespace quadlift;
using namespace quadlift::testing;
using namespace quadlift::bench;

namespace {

void line(const char* what, double ms, const std::string& more = {}) {
    std::printf("%-44s %9.1f ms   peak %5ld MB  %s\n", what, ms, peak_resident_mb(), more.c_str());
    std::fflush(stdout);
}

struct Spread {
    double median, worst;
};

Spread spread_of(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

std::string spread_text(const Spread& s) {
    char text[64];
    std::snprintf(text, sizeof text, "median %.2f ms, worst %.2f ms", s.median, s.worst);
    return text;
}

// The cost of a corner click on the shown page, from the handler to the picture handed to the label.
Spread corner_clicks(AppUnderTest& t, int count) {
    std::vector<double> times;
    const QPoint at = t.view_position_of({3500, 9000});
    for (int i = 0; i < count; ++i) {
        t.app->current_points.clear();
        const auto start = Clock::now();
        t.app->on_click(at);
        times.push_back(ms_since(start));
        t.app->undo_mark_change();
    }
    return spread_of(times);
}

}  // namespace

int main(int argc, char** argv) {
    quadlift::reuse_freed_memory();  // as the program itself runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int page_count = argc > 1 ? std::atoi(argv[1]) : 20;
    AppUnderTest t;
    QStringList pages;
    for (int i = 0; i < page_count; ++i) {
        // Twelve frames, 3 x 4, on every page; the frames shift a little from page to page.
        const StoryboardPage page = storyboard_page(3, 4, {3000 - (i % 3) * 2, 4243});
        pages << t.write(page.image, QString("page%1.jpg").arg(i + 1, 2, 10, QChar('0')));
    }
    std::printf("%d pages of 3000 x 4243 written; peak %ld MB before opening\n", page_count, peak_resident_mb());
    const Storyboard& model = t.app->storyboard().model();

    auto start = Clock::now();
    t.dialogs->file_lists.push_back(pages);
    answer_width_dialog({QStringLiteral("7000")});
    {
        StdoutCapture quiet;
        t.app->load_image();
    }
    line("open (first page shown at 7000)", ms_since(start));

    wait_until([&] { return model.page(0).search == Search::done; });
    line("first page found", ms_since(start), std::to_string(t.app->panels.size()) + " panels");
    const Spread while_finding = corner_clicks(t, 40);
    line("corner click while finding", while_finding.median, spread_text(while_finding));
    wait_until([&] { return model.finding_page() < 0; });
    line("every page found", ms_since(start));
    const Spread after_finding = corner_clicks(t, 40);
    line("corner click, nothing found meanwhile", after_finding.median, spread_text(after_finding));

    std::vector<double> steps;
    // Shortcuts work in the active window; the width dialog may have left none active.
    t.root->activateWindow();
    if (!QTest::qWaitForWindowActive(t.root.get())) {
        std::printf("the window did not become active\n");
        return 1;
    }
    for (int i = 1; i < page_count; ++i) {
        // The user checks the page a while: the next one is ready by then.
        wait_until([&] { return model.prepared(i); });
        start = Clock::now();
        QTest::keyClick(t.root.get(), Qt::Key_PageDown);
        QApplication::processEvents();
        steps.push_back(ms_since(start));
        if (model.shown() != i) {
            std::printf("Page Down did not show page %d\n", i + 1);
            return 1;
        }
    }
    const Spread stepping = spread_of(steps);
    line("Page Down, next page prepared", stepping.median, spread_text(stepping));

    QTemporaryDir out;
    t.dialogs->confirmations.push_back(true);
    on_next_modal([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(out.path());
        find_button(d, QStringLiteral("Run"))->click();
    });
    start = Clock::now();
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    wait_until([&] { return !t.app->storyboard().exporting(); });
    const double window_export = ms_since(start);
    line("export all (window)", window_export,
         std::to_string(QDir(out.path()).entryList(QDir::Files).size()) + " files");
    std::printf("window status: %s\n", t.status().toStdString().c_str());
    std::printf("peak resident memory of the window's run: %ld MB\n", peak_resident_mb());

    QTemporaryDir cli_out;
    QProcess cli;
    start = Clock::now();
    cli.start(QStringLiteral(QUADLIFT_PROGRAM),
              QStringList{QStringLiteral("--export-panels"), QStringLiteral("--out"), cli_out.path(),
                          QStringLiteral("--width"), QStringLiteral("7000")} +
                  pages);
    cli.waitForFinished(-1);
    const double cli_export = ms_since(start);
    line("quadlift --export-panels (finds, then writes)", cli_export,
         std::to_string(QDir(cli_out.path()).entryList(QDir::Files).size()) + " files");
    std::printf("window export / command line export: %.2f\n", window_export / cli_export);
    return 0;
}
