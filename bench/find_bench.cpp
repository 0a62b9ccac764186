// The panel finder on a working page: a 7000 × 9900 scan of a 3 × 4 storyboard
// grid with drawings in the panels and captions under them.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "find/find_panels.h"

namespace quadlift::bench {
namespace {

// Drawn on the first call and kept for the rest of the process; the fixed seed gives the same
// drawings in every run.
const cv::Mat& storyboard_page() {
    static const cv::Mat page = [] {
        cv::Mat sheet(9900, 7000, CV_8UC3, cv::Scalar(238, 242, 244));
        const int margin = 420, top = 1000, gutter = 140;
        // (7000 - 840 - 280) / 3 = 1960 pixels wide.
        const int w = (7000 - 2 * margin - 2 * gutter) / 3;
        // 8060 / 4 - 260 = 1755 pixels high. The 260 is the strip under each frame for its caption
        // line, drawn 200 below the frame, so rows repeat every 1755 + 260 + 140 = 2155 pixels.
        const int h = (9900 - top - margin - 3 * gutter) / 4 - 260;
        cv::RNG rng(7);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                const cv::Rect box(margin + c * (w + gutter), top + r * (h + 260 + gutter), w, h);
                cv::rectangle(sheet, box, cv::Scalar(30, 30, 30), 9, cv::LINE_AA);
                for (int s = 0; s < 6; ++s) {
                    const cv::Point a(box.x + rng.uniform(0, w), box.y + rng.uniform(0, h));
                    const cv::Point b(box.x + rng.uniform(0, w), box.y + rng.uniform(0, h));
                    cv::line(sheet, a, b, cv::Scalar(120, 120, 120), 5, cv::LINE_AA);
                }
                cv::line(sheet, {box.x, box.br().y + 200}, {box.br().x, box.br().y + 200},
                         cv::Scalar(150, 150, 150), 4);
            }
        return sheet;
    }();
    return page;
}

void BM_FindPanels(benchmark::State& state) {
    // Fetched before the loop, so that drawing the sheet is not timed.
    const cv::Mat& page = storyboard_page();
    size_t found = 0;
    for (auto _ : state) found = find_panels(page).size();
    // The sheet has 4 * 3 = 12 frames to compare this count with; it comes from the last
    // iteration.
    state.counters["panels"] = double(found);
}
BENCHMARK(BM_FindPanels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace quadlift::bench
