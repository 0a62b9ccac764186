// One step of a corner drag on the real main window: a pointer move with the
// button held, from the mouse event to the repainted outline, on working
// pages 7000 and 14000 pixels wide. The step must cost the same on both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "app/quadlift.h"
#include "support/literal_steps.h"
#include "view/fit.h"
#include "view/image_label.h"
#include "marking_window.h"

namespace quadlift::bench {
namespace {

struct DragSetup : MarkingWindow {
    QPoint corner;  // screen position of the dragged corner

    explicit DragSetup(int width) : MarkingWindow(width) {
        // Eleven panels, placed as on the 7000-pixel page.
        for (int i = 0; i < 11; ++i) {
            const int x = int((300 + (i % 3) * 2200) * k), y = int((300 + (i / 3) * 2400) * k), side = int(2000 * k);
            app.panels.push_back({{{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}}});
        }
        app.show_marks(added_look);
        const QPointF shown = app.map_to_view(cv::Point2d(app.panels[4].box[2]));
        corner = shown.toPoint();
        send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, corner + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);  // the drag begins
        QApplication::processEvents();
    }
    ~DragSetup() { send(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), app.image_label->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(app.image_label, &event);
    }
};

// Counts the paint events of the outline, to be sure each step repaints it.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void BM_DragStep(benchmark::State& state) {
    DragSetup setup(static_cast<int>(state.range(0)));
    auto* outline = setup.app.image_label->findChild<QWidget*>(QStringLiteral("drag_outline"));
    if (!outline) {
        state.SkipWithError("no drag in progress");
        return;
    }
    PaintCounter counter;
    outline->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        ++step;
        setup.send(QEvent::MouseMove, setup.corner + QPoint(10 + step % 40, 10 + step % 23), Qt::NoButton,
                   Qt::LeftButton);
        QApplication::processEvents();  // the outline repainted
    }
    outline->removeEventFilter(&counter);
    if (counter.paints < step) state.SkipWithError("the outline was not repainted at every step");
}
BENCHMARK(BM_DragStep)->Arg(7000)->Arg(14000)->Iterations(500)->Unit(benchmark::kMillisecond);

// The same step done the plain way: the outlines drawn again on a copy of the
// page, which is then fitted to the view, as a corner click does.
void BM_DragStep_Literal(benchmark::State& state) {
    DragSetup setup(static_cast<int>(state.range(0)));
    const cv::Size page = setup.app.adjusted_image.size();
    const cv::Size shown = fitted_size(page, setup.app.view_size());
    const MarkScale scale{fit_scale(page, setup.app.view_size())};
    Panels panels = setup.app.panels;
    int step = 0;
    for (auto _ : state) {
        panels[4].box[2] += cv::Point(++step % 3, 1);
        cv::Mat canvas = setup.app.adjusted_image.clone();
        draw_panel_outlines(canvas, panels, added_look, scale);
        benchmark::DoNotOptimize(literal::fitted_rgb(canvas, shown).data);
    }
}
BENCHMARK(BM_DragStep_Literal)->Arg(7000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quadlift::bench
