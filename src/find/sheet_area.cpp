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

// Whether strokes run on across the outline's sides, from well inside it to
// well outside: frames go on past a shadow's edge, never past the paper's.
bool strokes_run_past(const std::vector<cv::Point>& corners, const cv::Mat& strokes) {
    const cv::Point2f middle = (cv::Point2f(corners[0]) + cv::Point2f(corners[2])) * 0.5f;
    const float depth = 0.02f * float(std::max(strokes.cols, strokes.rows));
    auto offset = [&](float by) {
        std::vector<cv::Point> moved;
        for (const cv::Point& c : corners) {
            const cv::Point2f towards = middle - cv::Point2f(c);
            const float length = std::max(1.0f, float(cv::norm(towards)));
            moved.push_back(cv::Point(cv::Point2f(c) + towards * (by / length)));
        }
        return moved;
    };
    cv::Mat inner = cv::Mat::zeros(strokes.size(), CV_8UC1), outer(strokes.size(), CV_8UC1, cv::Scalar(255));
    cv::fillConvexPoly(inner, offset(depth), 255);
    cv::fillConvexPoly(outer, offset(-depth), 0);
    cv::Mat labels;
    const int count = cv::connectedComponents(strokes, labels, 8, CV_32S);
    std::vector<uchar> within(size_t(count), 0), beyond(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        const uchar *in = inner.ptr<uchar>(y), *out = outer.ptr<uchar>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (!l[x]) continue;
            within[size_t(l[x])] |= in[x];
            beyond[size_t(l[x])] |= out[x];
        }
    }
    int crossing = 0;
    for (int i = 1; i < count; ++i) crossing += within[size_t(i)] && beyond[size_t(i)];
    return crossing >= 2;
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
        if (strokes_run_past(corners, strokes)) return std::vector<cv::Point>{};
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
