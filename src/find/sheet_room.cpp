#include "find/sheet_room.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "find/quad_geometry.h"

namespace quadlift {

bool up_to_the_sheets_edge(const std::vector<Quad>& panels, const PageOutlines& outlines) {
    if (outlines.up.sheet.empty() || panels.size() < 2) return false;
    std::vector<double> sides;
    double margin = 1e18;
    for (const Quad& u : upright_panels(panels, outlines)) {
        for (const auto& p : u) margin = std::min(margin, cv::pointPolygonTest(outlines.up.sheet, p, true));
        sides.push_back(std::min(cv::norm(u[1] - u[0]), cv::norm(u[3] - u[0])));
    }
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    return margin < least_sheet_margin * sides[sides.size() / 2];
}

bool room_for_a_column(const std::vector<Quad>& panels, const PageOutlines& outlines) {
    if (outlines.up.sheet.empty() || panels.empty()) return false;
    const std::vector<Quad> upright = upright_panels(panels, outlines);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    std::vector<double> widths;
    for (const Quad& u : upright) {
        for (const auto& p : u) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        widths.push_back(cv::norm(u[1] - u[0]));
    }
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    const float w = float(widths[widths.size() / 2]);
    // Beside the panels, clear of them and of the sheet's edge by a gutter.
    const cv::Rect sheet = cv::boundingRect(outlines.up.sheet);
    const float gutter = column_gutter * w;
    const cv::Rect2f rooms[] = {{right + gutter, top, sheet.br().x - right - 2 * gutter, bottom - top},
                                {sheet.x + gutter, top, left - sheet.x - 2 * gutter, bottom - top}};
    const cv::Rect page({0, 0}, outlines.up.strokes.size());
    for (const cv::Rect2f& room : rooms) {
        if (room.width < w || room.height <= 0) continue;
        const cv::Rect r = cv::Rect(room) & page;
        if (r.empty()) continue;
        const Quad q{cv::Point2f(room.tl()), {room.br().x, room.y}, cv::Point2f(room.br()), {room.x, room.br().y}};
        const bool proposed = std::any_of(outlines.all.begin(), outlines.all.end(),
                                          [&](const Candidate& c) { return share_inside(c.quad, q) > 0.5; });
        const double ink = cv::countNonZero(outlines.up.strokes(r)) / double(r.area());
        if (!proposed && ink >= drawn_room_ink) return true;
    }
    return false;
}

}  // namespace quadlift
