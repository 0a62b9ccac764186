// One whole working session on the real Quadlift object, offscreen: load a
// 3000 x 4243 page at 7000 wide, mark 12 panels with 48 clicks, adjust the
// colours (with a second's look at the preview before Apply), convert and
// export. Prints each step's time and the peak resident memory; each step's
// time on the clock and as CPU of the whole process.
// `working_run --load-only` stops after the load.
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>

#include <sys/resource.h>

#include <QApplication>

#include "shapes/memory_reuse.h"
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "adjust/adjust_window.h"
#include "find/panel_model.h"
#include "process_time.h"
#include "support/pages.h"
#include "support/ui_support.h"

using namespace quadlift;
using namespace quadlift::testing;
using quadlift::bench::process_cpu_ms;

namespace {

long peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The step's work and the events it leaves behind (windows closing, the view
// redrawn), timed on the clock and as the whole process's CPU.
void step(const char* name, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_ms();
    work();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double cpu = process_cpu_ms() - cpu_start;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%-28s %9.1f ms  cpu %8.1f ms   peak %5ld MB\n", name, took.count(), cpu, peak_resident_mb());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    quadlift::reuse_freed_memory();  // as the program itself runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool load_only = argc > 1 && std::string(argv[1]) == "--load-only";
    QApplication application(argc, argv);
    AppUnderTest t;
    // As the program does, the finder's model is read while the window opens.
    auto model_read = std::async(std::launch::async, [] { quadlift::PanelModel::built_in(); });

    // `--find PAGE`: the user's wait for "Find Panels" on a page of theirs.
    const bool find_only = argc > 2 && std::string(argv[1]) == "--find";
    QString file;
    if (find_only) {
        file = QString::fromLocal8Bit(argv[2]);
    } else {
        cv::Mat scan;
        cv::resize(gradient_page(300, 424), scan, {3000, 4243}, 0, 0, cv::INTER_CUBIC);
        file = t.write(scan, QStringLiteral("page.jpg"));
    }
    std::printf("%-28s %9s                     peak %5ld MB\n", "start", "", peak_resident_mb());

    step("load (decode + rescale)", [&] {
        t.dialogs->files.push_back(file);
        answer_width_dialog({QStringLiteral("7000")});
        t.app->load_image();
    });
    if (load_only) return 0;

    step("enter selection", [&] { t.start_selection(); });
    if (find_only) {
        step("Find Panels", [&] { t.app->find_and_add_panels(); });
        std::printf("%zu panels; status: %s\n", t.app->panels.size(), t.status().toStdString().c_str());
        return 0;
    }
    step("48 clicks, 12 panels", [&] {
        for (int i = 0; i < 12; ++i) {
            const int x = 250 + (i % 3) * 2250, y = 300 + (i / 3) * 2350;
            t.mark_panel({cv::Point(x, y), cv::Point(x + 2100, y + 20), cv::Point(x + 2090, y + 1800),
                          cv::Point(x - 10, y + 1790)});
        }
    });
    step("finish selection", [&] { t.app->finish_selection(); });

    AdjustWindow* window = nullptr;
    step("open adjustment (preview)", [&] {
        t.app->show_adjust_panel();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<AdjustWindow*>(w)) window = a;
    });
    window->saturation->setValue(14);
    step("preview after a release", [&] { QTest::mouseRelease(window->saturation, Qt::LeftButton); });
    // A user looks at the preview a while before Apply; the window makes the
    // adjusted page's memory ready meanwhile (timed here, off the user's wait).
    step("a second's look at it", [&] { QTest::qWait(1000); });
    step("apply", [&] { QTest::mouseClick(find_button(window, QStringLiteral("Apply")), Qt::LeftButton); });

    QTemporaryDir out;
    step("convert and export", [&] {
        on_next_modal([&](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(out.path());
            find_button(d, QStringLiteral("Run"))->click();
        });
        t.app->convert_and_export_panels();
    });
    std::printf("exported %lld files; status: %s\n",
                static_cast<long long>(QDir(out.path()).entryList(QDir::Files).size()),
                t.status().toStdString().c_str());
    return 0;
}
