/*
 * Lays out a sheet as a digital export: a title bar with a logo, then a grid of panels with a
 * caption above and a note below each. Sizes follow from the sheet and the area under the margins,
 * worked out from the top down. Random values come from the caller's generator in a fixed order,
 * so the same state gives the same plan; an added draw would change those after it.
 */
#include "digital_export.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace pageset {

void plan_digital_export(Plan& plan, const cv::Rect2d& area, cv::Size size, cv::RNG& rng) {
    plan.white_paper = true;
    plan.labels.clear();
    const double W = size.width, H = size.height;
    const bool landscape = W > H;
    const cv::Scalar white(255, 255, 255), dark(20, 20, 20);

    // The title bar runs from edge to edge; the logo's box is framed as the panels are.
    const double bar = std::round(0.055 * H), k = bar / 233;  // k: text scale against a portrait page's bar
    plan.fills.push_back({{0, 0, W, bar}, cv::Scalar(70, 55, 45)});
    const double logo = std::round(bar * 0.7), lx = std::round(area.x), ly = std::round((bar - logo) / 2);
    plan.fills.push_back({{lx, ly, logo, logo}, cv::Scalar(40, 150, 235)});
    plan.boxes.emplace_back(lx, ly, logo, logo);
    plan.labels.push_back({"SB", {lx + logo * 0.16, ly + logo * 0.68}, 2.6 * k, cv::FONT_HERSHEY_DUPLEX, white, 5});
    plan.labels.push_back({"NIGHT BUS  -  animatic v" + std::to_string(rng.uniform(2, 9)), {lx + logo * 1.4, bar * 0.62},
                           2.0 * k, cv::FONT_HERSHEY_SIMPLEX, white, 3});
    plan.labels.push_back({"Page " + std::to_string(rng.uniform(1, 9)) + " of 9", {W - area.x - 420 * k, bar * 0.62}, 1.6 * k,
                           cv::FONT_HERSHEY_SIMPLEX, white, 3});

    const int cols = landscape ? 3 : 2, rows = landscape ? 2 : 4;
    const double top = std::round(bar + 0.045 * H), gap = std::round(0.03 * area.width);
    // Rounded down so that the columns and gaps never pass the area's width: 1000 with two columns
    // gives a gap of 30, w = 485 and h = 273.
    const double w = std::floor((area.width - (cols - 1) * gap) / cols), h = std::round(w * 9 / 16);
    const double step = std::floor((area.y + area.height - top) / rows);
    // The upper bound is exclusive, so numbering starts between 10 and 290, in tens.
    int shot = 10 * rng.uniform(1, 30);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c, shot += 10) {
            const cv::Rect2d p(std::round(area.x) + c * (w + gap), top + r * step, w, h);
            plan.panels.push_back(p);
            // Added together with the panel so that both lists keep the same order.
            plan.insides.push_back(Inside::Flat);
            char caption[32];
            // Half seconds from 1.0 to 6.0.
            std::snprintf(caption, sizeof caption, "SH %03d  %.1fs", shot, rng.uniform(2, 13) * 0.5);
            plan.labels.push_back({caption, {p.x, p.y - 22 * k}, 1.3 * k, cv::FONT_HERSHEY_SIMPLEX, dark, 3});
            plan.labels.push_back({rng.uniform(0, 2) ? "Dialogue: Is this the last one?" : "Action: the doors open",
                                   {p.x, p.y + h + 60 * k}, 1.1 * k, cv::FONT_HERSHEY_SIMPLEX, cv::Scalar(90, 90, 90), 2});
        }
}

}  // namespace pageset
