// A corner click and a panel-adding click on the real main window, from the
// click handler to the picture handed to the label, on pages 7000 and 14000
// pixels wide; then zoom steps, pan steps and magnifier moves.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QWidget>

#include "app/quadlift.h"
#include "support/literal_steps.h"
#include "view/fit.h"
#include "marking_window.h"

namespace quadlift::bench {
namespace {

struct ClickSetup : MarkingWindow {
    explicit ClickSetup(int width) : MarkingWindow(width) {
        // Eleven panels marked by clicking, as a user would.
        for (int i = 0; i < 11; ++i) {
            const int x = 300 + (i % 3) * 2200, y = 300 + (i / 3) * 2400;
            for (const QPoint corner : {at(x, y), at(x + 2000, y), at(x + 2000, y + 2000), at(x, y + 2000)})
                app.on_click(corner);
        }
    }
};

void BM_CornerClick(benchmark::State& state) {
    ClickSetup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        setup.app.current_points.clear();
        setup.app.on_click(setup.at(4000, 9000));
    }
}
BENCHMARK(BM_CornerClick)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

void BM_PanelAddingClick(benchmark::State& state) {
    ClickSetup setup(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_PanelAddingClick)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

// Zoomed in three steps around the view's centre, where a user works on a panel.
struct ZoomedSetup : ClickSetup {
    explicit ZoomedSetup(int width) : ClickSetup(width) {
        for (int i = 0; i < 3; ++i) app.zoom_in();
    }
};

void BM_ZoomStep(benchmark::State& state) {
    ZoomedSetup setup(static_cast<int>(state.range(0)));
    const QPointF pointer(500, 300);
    bool in = true;
    for (auto _ : state) {
        setup.app.zoom_at(in ? 1.25 : 0.8, pointer);
        in = !in;
    }
}
BENCHMARK(BM_ZoomStep)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

void BM_ZoomStepAtFullSize(benchmark::State& state) {
    ZoomedSetup setup(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) setup.app.zoom_in();  // 2 device pixels per page pixel
    setup.app.zoom_out();
    bool in = true;
    for (auto _ : state) {
        setup.app.zoom_at(in ? 1.25 : 0.8, QPointF(500, 300));
        in = !in;
    }
}
BENCHMARK(BM_ZoomStepAtFullSize)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

void BM_PanStep(benchmark::State& state) {
    ZoomedSetup setup(static_cast<int>(state.range(0)));
    int sign = 1;
    for (auto _ : state) {
        setup.app.pan_view(QPointF(0, 60 * sign));
        sign = -sign;
    }
}
BENCHMARK(BM_PanStep)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

void BM_MagnifierMove(benchmark::State& state) {
    ZoomedSetup setup(static_cast<int>(state.range(0)));
    int x = 400;
    for (auto _ : state) {
        setup.app.update_magnifier(QPoint(x, 300));
        x = x == 400 ? 403 : 400;
    }
    if (!setup.app.magnifier || !setup.app.magnifier->isVisible()) state.SkipWithError("no magnifier shown");
}
BENCHMARK(BM_MagnifierMove)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quadlift::bench

namespace quadlift::bench {
namespace {

// The same clicks done literally: copy the page, draw, convert the whole page
// to RGB, fit it into the view.
void BM_CornerClick_Literal(benchmark::State& state) {
    ClickSetup setup(7000);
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
    ClickSetup setup(7000);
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
