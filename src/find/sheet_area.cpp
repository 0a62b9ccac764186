#include "find/sheet_area.h"

#include "find/sheet_quadrilateral.h"

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// Convex outline of the large regions of a mask; empty if they cover nearly all.
std::vector<cv::Point> outline_of_large(const cv::Mat& mask, double* covered) {
    std::vector<std::vector<cv::Point>> regions;
    cv::findContours(mask, regions, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const double image_area = double(mask.total());
    std::vector<cv::Point> points;
    for (const auto& r : regions)
        if (cv::contourArea(r) > 0.05 * image_area) points.insert(points.end(), r.begin(), r.end());
    *covered = 0;
    if (points.empty()) return {};
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    *covered = cv::contourArea(hull) / image_area;
    return hull;
}

// The least step in the paper's tone, in grey levels, between a sheet and a
// neutral desk around it; a sheet's edge steps several times that.
constexpr double paper_against_desk = 16;

// The sheet is found on masks a third the size: the sides are fitted along
// hundreds of points all the same, and then again at full size.
constexpr int shrink = 3;

// A whole number of pixels to each: OpenCV averages those fast.
cv::Mat smaller(const cv::Mat& mask) {
    cv::Mat small;
    const cv::Rect whole(0, 0, mask.cols / shrink * shrink, mask.rows / shrink * shrink);
    cv::resize(mask(whole), small, {whole.width / shrink, whole.height / shrink}, 0, 0, cv::INTER_AREA);
    return small > 127;
}

}  // namespace

std::vector<cv::Point> sheet_outline(const cv::Mat& darkest, const cv::Mat& brightest, const cv::Mat& paper,
                                     const cv::Mat& strokes) {
    // Corners found on the smaller masks, fitted again along the paper's edge.
    auto at_full_size = [&](const std::vector<cv::Point2f>& found) {
        std::vector<cv::Point2f> quad;
        for (const auto& p : found)
            quad.push_back((p + cv::Point2f(0.5f, 0.5f)) * float(shrink) - cv::Point2f(0.5f, 0.5f));
        const auto refined = refined_along_edges(darkest, quad, 3 * shrink);
        std::vector<cv::Point> corners;
        for (const auto& p : refined ? *refined : quad) corners.push_back(cv::Point(cvRound(p.x), cvRound(p.y)));
        return corners;
    };
    const bool coloured = cv::countNonZero(brightest != darkest) > 0;
    cv::Mat neutral;
    if (coloured) {
        cv::Mat lo, hi;
        cv::blur(darkest, lo, {9, 9});
        cv::blur(brightest, hi, {9, 9});
        // Saturation under 0.2, and not black.
        neutral = ((hi - lo) * 5 < hi) & (hi > 40);
        if (auto quad = sheet_quadrilateral(smaller(neutral))) return at_full_size(*quad);
        // A pale tiled floor or a ruled board is neutral too, but the lines
        // between its squares part them from each other, and the paper's
        // edge, however faint a step, parts them from the sheet.
        cv::Mat smooth, steps;
        cv::GaussianBlur(darkest, smooth, {5, 5}, 0);
        cv::Canny(smooth, steps, 8, 16);
        cv::dilate(steps | strokes, steps, cv::Mat());
        if (auto quad = sheet_quadrilateral(smaller(neutral & ~steps))) return at_full_size(*quad);
    }
    // On a neutral floor or cloth, the paper is the brighter part.
    cv::Mat bright;
    cv::threshold(paper, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // On a scan, paper of one tone, the split falls within the paper's own
    // grain, a grey level or two apart: it parts no sheet from a desk.
    if (cv::mean(paper, bright)[0] - cv::mean(paper, ~bright)[0] < paper_against_desk) return {};
    if (auto quad = sheet_quadrilateral(smaller(coloured ? (bright & neutral) : bright), true))
        return at_full_size(*quad);
    double covered = 0;
    if (coloured) {
        auto hull = outline_of_large(neutral, &covered);
        if (covered > 0.9) return {};
        if (covered > 0.15) return hull;
    }
    auto hull = outline_of_large(bright, &covered);
    if (covered > 0.9) return {};
    return hull;
}

}  // namespace quadlift
