/*
 * Finds panels by thresholding a page against its local mean, keeping the contours that reduce to
 * convex four-corner shapes of a plausible size, and dropping near copies. The survivors are
 * grouped into rows and ordered for reading, a step that can also be called by itself on other
 * quads. Nothing is kept between calls.
 */
#include "baseline_finder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace pageset {
namespace {

// Shared area over joined area, from 0 to 1. Both quads must be convex for the intersection to
// hold; two quads without area give 0 rather than a division by zero.
double iou(const quadlift::Quad& a, const quadlift::Quad& b) {
    const std::vector<cv::Point2f> pa(a.begin(), a.end()), pb(b.begin(), b.end());
    std::vector<cv::Point2f> common;
    const double inter = cv::intersectConvexConvex(pa, pb, common, true);
    const double uni = cv::contourArea(pa) + cv::contourArea(pb) - inter;
    return uni > 0 ? inter / uni : 0;
}

struct Extent {
    float top, bottom, centre_x;
};

Extent extent_of(const quadlift::Quad& q) {
    Extent e{q[0].y, q[0].y, 0};
    for (const auto& p : q) e.top = std::min(e.top, p.y), e.bottom = std::max(e.bottom, p.y), e.centre_x += p.x / 4;
    return e;
}

}  // namespace

void sort_reading_order(std::vector<quadlift::Quad>& quads) {
    std::vector<std::vector<quadlift::Quad>> rows;
    std::vector<quadlift::Quad> by_top = quads;
    std::sort(by_top.begin(), by_top.end(), [](const auto& a, const auto& b) { return extent_of(a).top < extent_of(b).top; });
    for (const auto& q : by_top) {
        const Extent e = extent_of(q);
        std::vector<quadlift::Quad>* home = nullptr;
        for (auto& row : rows)
            for (const auto& member : row) {
                const Extent m = extent_of(member);
                const float overlap = std::min(e.bottom, m.bottom) - std::max(e.top, m.top);
                // A quad joins a row if it overlaps any member enough: with heights 100 and 40 it
                // takes more than 20. Quads apart give a negative overlap and never match. If
                // several rows match, the last one wins.
                if (overlap > 0.5f * std::min(e.bottom - e.top, m.bottom - m.top)) home = &row;
            }
        if (home) home->push_back(q);
        else rows.push_back({q});
    }
    quads.clear();
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return extent_of(a).centre_x < extent_of(b).centre_x; });
        quads.insert(quads.end(), row.begin(), row.end());
    }
}

std::vector<quadlift::Quad> baseline_find_panels(const cv::Mat& page) {
    cv::Mat grey, binary;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    // The threshold needs an odd block above 1, so the longer side must be at least 120 pixels. A
    // side of 2400 gives 40, which the | 1 turns into 41.
    const int block = (std::max(page.cols, page.rows) / 60) | 1;
    cv::adaptiveThreshold(grey, binary, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, block, 10);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);

    const double page_area = static_cast<double>(page.cols) * page.rows;
    std::vector<std::pair<double, quadlift::Quad>> candidates;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        // On a 2000 x 3000 page this keeps areas from 18000 to 5400000 pixels, leaving out specks
        // and the sheet's own outline.
        if (area < 0.003 * page_area || area > 0.9 * page_area) continue;
        std::vector<cv::Point> polygon;
        cv::approxPolyDP(contour, polygon, 0.02 * cv::arcLength(contour, true), true);
        if (polygon.size() != 4 || !cv::isContourConvex(polygon)) continue;
        candidates.emplace_back(area, quadlift::sort_corners({cv::Point2f(polygon[0]), cv::Point2f(polygon[1]), cv::Point2f(polygon[2]), cv::Point2f(polygon[3])}));
    }
    // A stroke gives two outlines, its outer and its inner edge: keep one.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<quadlift::Quad> kept;
    // Larger outlines come first, so the outer edge is the one kept. A 400 x 300 outline with a
    // 390 x 290 one inside overlaps by 0.94, and the inner one is dropped.
    for (const auto& [area, quad] : candidates)
        if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return iou(k, quad) > 0.8; })) kept.push_back(quad);
    sort_reading_order(kept);
    return kept;
}

}  // namespace pageset
