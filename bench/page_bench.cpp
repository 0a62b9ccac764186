// Whole-page work: showing the page, decoding and rescaling, the colour
// preview, and converting and exporting panels.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "adjust/adjust_window.h"
#include "adjust/colour_adjust.h"
#include "app/quadlift.h"
#include "export/panel_files.h"
#include "export/rectify.h"
#include "intake/rescale.h"
#include "process_cpu.h"
#include "support/literal_steps.h"
#include "support/ui_support.h"
#include "view/fit.h"
#include "view/page_view.h"
#include "working_page.h"

namespace quadlift::bench {
namespace {

const cv::Size view{1160, 620};

void BM_DisplayFit(benchmark::State& state) {
    const cv::Mat& page = working_page();
    for (auto _ : state) benchmark::DoNotOptimize(fit_to_view(page, view).data);
}
BENCHMARK(BM_DisplayFit)->Unit(benchmark::kMillisecond);

void BM_DisplayFit_Literal(benchmark::State& state) {
    const cv::Mat& page = working_page();
    const cv::Size shown = fitted_size(page.size(), view);
    for (auto _ : state) benchmark::DoNotOptimize(literal::fitted_rgb(page, shown).data);
}
BENCHMARK(BM_DisplayFit_Literal)->Unit(benchmark::kMillisecond);

// The view's cached picture: the page area-averaged into the fitted size,
// computed from scratch as after a new page or a new view size.
void BM_ViewReduction(benchmark::State& state) {
    const cv::Mat& page = working_page_at(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PagePyramid pyramid;
        pyramid.set(page);
        benchmark::DoNotOptimize(reduce_page(pyramid, fitted_size(page.size(), view)).data);
    }
}
BENCHMARK(BM_ViewReduction)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

void BM_ViewReduction_Literal(benchmark::State& state) {
    const cv::Mat& page = working_page_at(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cv::Mat reduced;
        cv::resize(page, reduced, fitted_size(page.size(), view), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(reduced.data);
    }
}
BENCHMARK(BM_ViewReduction_Literal)->Arg(7000)->Unit(benchmark::kMillisecond);

void BM_DecodeAndRescale(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string file = QDir(dir.path()).filePath("page.jpg").toStdString();
    cv::Mat scan;
    cv::resize(working_page(), scan, {3000, 4243}, 0, 0, cv::INTER_AREA);
    cv::imwrite(file, scan);
    for (auto _ : state) benchmark::DoNotOptimize(rescale_to_width(cv::imread(file), 7000).data);
}
BENCHMARK(BM_DecodeAndRescale)->Unit(benchmark::kMillisecond);

const ColourSettings moved{25, 1.3, 1.4};

void BM_ColourPreview(benchmark::State& state) {
    const cv::Mat& page = working_page();
    const cv::Size size = preview_size(page.size(), 470);
    PreviewBuffers buffers;
    ProcessCpu cpu;
    cpu.start();
    for (auto _ : state) benchmark::DoNotOptimize(adjusted_preview(page, moved, size, buffers).data);
    cpu.stop();
    cpu.report(state);
}
BENCHMARK(BM_ColourPreview)->Unit(benchmark::kMillisecond);

void BM_ColourPreview_Literal(benchmark::State& state) {
    const cv::Mat& page = working_page();
    const cv::Size size = preview_size(page.size(), 470);
    ProcessCpu cpu;
    cpu.start();
    for (auto _ : state) {
        cv::Mat rgb, small;
        cv::cvtColor(literal::adjust_colours(page, moved), rgb, cv::COLOR_BGR2RGB);
        cv::resize(rgb, small, size);
        benchmark::DoNotOptimize(small.data);
    }
    cpu.stop();
    cpu.report(state);
}
BENCHMARK(BM_ColourPreview_Literal)->Unit(benchmark::kMillisecond);

void BM_ColourApply(benchmark::State& state) {
    ProcessCpu cpu;
    cpu.start();
    for (auto _ : state) benchmark::DoNotOptimize(adjust_colours(working_page(), moved).data);
    cpu.stop();
    cpu.report(state);
}
BENCHMARK(BM_ColourApply)->Unit(benchmark::kMillisecond);

void BM_ColourApply_Literal(benchmark::State& state) {
    ProcessCpu cpu;
    cpu.start();
    for (auto _ : state) benchmark::DoNotOptimize(literal::adjust_colours(working_page(), moved).data);
    cpu.stop();
    cpu.report(state);
}
BENCHMARK(BM_ColourApply_Literal)->Unit(benchmark::kMillisecond);

// Twelve panels of about 2100 x 1800 page pixels, in a 3 x 4 grid, slightly skewed.
Panels twelve_panels() {
    Panels panels;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x = 250 + col * 2250, y = 300 + row * 2350;
            panels.push_back({{{{x, y}, {x + 2100, y + 20}, {x + 2090, y + 1800}, {x - 10, y + 1790}}}});
        }
    return panels;
}

// Rectifying and encoding the twelve panels alone: the floor of the action below.
void BM_RectifyAndEncode12(benchmark::State& state) {
    const Panels panels = twelve_panels();
    QTemporaryDir dir;
    ProcessCpu cpu;
    cpu.start();
    for (auto _ : state) {
        std::vector<cv::Mat> processed;
        for (const Panel& panel : panels) processed.push_back(*rectify_panel(panel, working_page(), "1080 tall"));
        const WriteReport report = write_panel_files(processed, dir.path(), QStringLiteral("panel_"), 1);
        if (report.written != 12) state.SkipWithError("write failed");
    }
    cpu.stop();
    cpu.report(state);
}
BENCHMARK(BM_RectifyAndEncode12)->Unit(benchmark::kMillisecond);

// The main window showing the working page, offscreen, with scripted dialogs.
struct WindowSetup {
    QMainWindow root;
    Quadlift app{&root, std::make_shared<testing::ScriptedDialogs>()};

    WindowSetup() {
        root.resize(1200, 800);
        root.show();
        QApplication::processEvents();
        app.original_image = working_page();
        app.adjusted_image = app.original_image;
        app.display_image(app.adjusted_image);
        QApplication::processEvents();
    }
};

// "Convert & Export" on the real window, from the button to the status line
// and the events it leaves behind (the preview strip appearing, the view
// refitting to the room left), each time from a page without the strip.
void BM_ConvertAndExport12(benchmark::State& state) {
    WindowSetup setup;
    setup.app.panels = twelve_panels();
    QTemporaryDir dir;
    ProcessCpu cpu;
    for (auto _ : state) {
        state.PauseTiming();
        setup.app.processed_panels.clear();
        setup.app.update_panel_previews();
        setup.app.display_image(setup.app.adjusted_image);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testing::on_next_modal([&](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(dir.path());
            testing::find_button(d, QStringLiteral("Run"))->click();
        });
        state.ResumeTiming();
        cpu.start();
        {
            testing::StdoutCapture quiet;
            setup.app.convert_and_export_panels();
            QApplication::processEvents();
        }
        cpu.stop();
    }
    if (!setup.app.status_var.value().startsWith(QStringLiteral("Exported 12 panels")))
        state.SkipWithError(setup.app.status_var.value().toStdString().c_str());
    cpu.report(state);
}
BENCHMARK(BM_ConvertAndExport12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The colour window's preview after a slider release, on the real window:
// the release on the saturation slider to the new picture in its label.
void BM_ColourPreviewRelease(benchmark::State& state) {
    WindowSetup setup;
    setup.app.show_adjust_panel();
    AdjustWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = dynamic_cast<AdjustWindow*>(w)) window = a;
    QApplication::processEvents();
    ProcessCpu cpu;
    int value = 14;
    for (auto _ : state) {
        state.PauseTiming();
        window->saturation->setValue(value);
        value = value == 14 ? 13 : 14;
        QApplication::processEvents();
        state.ResumeTiming();
        cpu.start();
        QTest::mouseRelease(window->saturation, Qt::LeftButton);
        QApplication::processEvents();
        cpu.stop();
    }
    cpu.report(state);
}
BENCHMARK(BM_ColourPreviewRelease)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Apply" in the colour window on the real window, from the click to the
// events it leaves behind (the window closing, the view showing the new page),
// each time from the unadjusted page with a fresh window.
void BM_ApplyAdjustment(benchmark::State& state) {
    WindowSetup setup;
    ProcessCpu cpu;
    for (auto _ : state) {
        state.PauseTiming();
        setup.app.adjusted_image = setup.app.original_image;
        setup.app.display_image(setup.app.adjusted_image);
        setup.app.show_adjust_panel();
        AdjustWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<AdjustWindow*>(w); a && a->isVisible()) window = a;
        window->saturation->setValue(14);
        QAbstractButton* apply = testing::find_button(window, QStringLiteral("Apply"));
        QApplication::processEvents();
        state.ResumeTiming();
        cpu.start();
        QTest::mouseClick(apply, Qt::LeftButton);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cpu.stop();
    }
    if (setup.app.status_var.value() != QStringLiteral("Image adjusted. Proceed to detect panels."))
        state.SkipWithError(setup.app.status_var.value().toStdString().c_str());
    cpu.report(state);
}
BENCHMARK(BM_ApplyAdjustment)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quadlift::bench
