// A corner click and a panel-adding click on the real main window, from the
// click handler to the picture handed to the label.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>

#include "app/quadlift.h"
#include "support/literal_steps.h"
#include "view/fit.h"
#include "working_page.h"

namespace quadlift::bench {
namespace {

struct ClickSetup {
    QMainWindow root;
    Quadlift app{&root, make_toolkit_dialogs()};

    ClickSetup() {
        root.resize(1200, 800);
        root.show();
        QApplication::processEvents();
        app.original_image = working_page();
        app.adjusted_image = app.original_image;
        app.selection_pause_ms[0] = app.selection_pause_ms[1] = 0;
        app.detect_panels();
        QApplication::processEvents();
        // Eleven panels marked by clicking, as a user would.
        for (int i = 0; i < 11; ++i) {
            const int x = 300 + (i % 3) * 2200, y = 300 + (i / 3) * 2400;
            for (const QPoint corner : {at(x, y), at(x + 2000, y), at(x + 2000, y + 2000), at(x, y + 2000)})
                app.on_click(corner);
        }
    }
    // Screen position of a page pixel in the view.
    QPoint at(int x, int y) const {
        const double s = std::min(app.view_size().width / 7000.0, app.view_size().height / 9898.0);
        return {static_cast<int>(x * s) + (app.view_size().width - static_cast<int>(7000 * s)) / 2, static_cast<int>(y * s)};
    }
};

void BM_CornerClick(benchmark::State& state) {
    ClickSetup setup;
    for (auto _ : state) {
        setup.app.current_points.clear();
        setup.app.on_click(setup.at(4000, 9000));
    }
}
BENCHMARK(BM_CornerClick)->Unit(benchmark::kMillisecond);

void BM_PanelAddingClick(benchmark::State& state) {
    ClickSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        setup.app.delete_last_panel();
        setup.app.on_click(setup.at(4000, 9000));
        setup.app.on_click(setup.at(6000, 9000));
        setup.app.on_click(setup.at(6000, 9800));
        state.ResumeTiming();
        setup.app.on_click(setup.at(4000, 9800));
    }
}
BENCHMARK(BM_PanelAddingClick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quadlift::bench

namespace quadlift::bench {
namespace {

// The same clicks done literally: copy the page, draw, convert the whole page
// to RGB, fit it into the view.
void BM_CornerClick_Literal(benchmark::State& state) {
    ClickSetup setup;
    const cv::Size shown = fitted_size(working_page_size, setup.app.view_size());
    const MarkScale scale{fit_scale(working_page_size, setup.app.view_size())};
    const std::vector<cv::Point> corners{{4000, 9000}};
    for (auto _ : state) {
        cv::Mat canvas = setup.app.selection_image.clone();
        draw_panel_outlines(canvas, setup.app.panels, added_look, scale);
        draw_corner_marks(canvas, corners, scale);
        benchmark::DoNotOptimize(literal::fitted_rgb(canvas, shown).data);
    }
}
BENCHMARK(BM_CornerClick_Literal)->Unit(benchmark::kMillisecond);

void BM_PanelAddingClick_Literal(benchmark::State& state) {
    ClickSetup setup;
    const cv::Size shown = fitted_size(working_page_size, setup.app.view_size());
    const MarkScale scale{fit_scale(working_page_size, setup.app.view_size())};
    Panels panels = setup.app.panels;
    panels.push_back({{{{4000, 9000}, {6000, 9000}, {6000, 9800}, {4000, 9800}}}});
    for (auto _ : state) {
        cv::Mat selection = setup.app.adjusted_image.clone();
        draw_panel_outlines(selection, panels, added_look, scale);
        benchmark::DoNotOptimize(literal::fitted_rgb(selection, shown).data);
    }
}
BENCHMARK(BM_PanelAddingClick_Literal)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quadlift::bench
