#include "find/page_tilt.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// How sharply the stroke points pile up on lines across and down the page
// when it is turned by `angle`: long straight lines make tall piles.
double sharpness(const std::vector<cv::Point2f>& points, double angle, cv::Size size) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int reach = size.width + size.height;
    std::vector<int> across(2 * reach + 1, 0), down(2 * reach + 1, 0);
    for (const auto& p : points) {
        ++across[reach + int(std::lround(-p.x * s + p.y * c))];
        ++down[reach + int(std::lround(p.x * c + p.y * s))];
    }
    double sum = 0;
    for (size_t i = 0; i < across.size(); ++i)
        sum += double(across[i]) * across[i] + double(down[i]) * down[i];
    return sum;
}

}  // namespace

double page_tilt(const cv::Mat& strokes, const cv::Mat& mask) {
    // One stroke pixel in sixteen is plenty to weigh the lines.
    std::vector<cv::Point2f> points;
    for (int y = 0; y < strokes.rows; y += 4) {
        const uchar* row = strokes.ptr<uchar>(y);
        const uchar* inside = mask.empty() ? nullptr : mask.ptr<uchar>(y);
        for (int x = y / 4 % 4; x < strokes.cols; x += 4)
            if (row[x] && (!inside || inside[x])) points.emplace_back(float(x), float(y));
    }
    if (points.size() < 100) return 0;
    const double degree = CV_PI / 180;
    double best = 0, best_score = -1;
    for (double a = -30; a <= 30; a += 1) {
        const double score = sharpness(points, a * degree, strokes.size());
        if (score > best_score) best_score = score, best = a;
    }
    const double coarse = best;
    for (double a = coarse - 0.9; a <= coarse + 0.9; a += 0.1) {
        const double score = sharpness(points, a * degree, strokes.size());
        if (score > best_score) best_score = score, best = a;
    }
    // Thick strokes pile up about as well a few tenths of a degree either
    // side of their true direction: a sheet lying square stays square unless
    // turning it lines its strokes up clearly better.
    if (sharpness(points, 0, strokes.size()) >= 0.995 * best_score) return 0;
    return best * degree;
}

Upright upright_turn(cv::Size size, double tilt) {
    Upright turn;
    turn.identity = std::abs(tilt) < 0.25 * CV_PI / 180;
    if (turn.identity) tilt = 0;
    const cv::Point2f centre((size.width - 1) / 2.0f, (size.height - 1) / 2.0f);
    turn.forward = cv::getRotationMatrix2D(centre, tilt * 180 / CV_PI, 1.0);
    // Large enough for the whole turned picture, so no corner of the sheet
    // is cut off.
    const double c = std::abs(std::cos(tilt)), s = std::abs(std::sin(tilt));
    turn.size = cv::Size(int(std::ceil(size.width * c + size.height * s)),
                         int(std::ceil(size.width * s + size.height * c)));
    turn.forward.at<double>(0, 2) += (turn.size.width - size.width) / 2.0;
    turn.forward.at<double>(1, 2) += (turn.size.height - size.height) / 2.0;
    cv::Mat square = cv::Mat::eye(3, 3, CV_64F);
    turn.forward.copyTo(square.rowRange(0, 2));
    turn.forward = square;
    turn.back = square.inv();
    return turn;
}

cv::Mat turned(const cv::Mat& image, const Upright& turn, int interpolation) {
    if (turn.identity) return image;
    cv::Mat out;
    const double* last = turn.forward.ptr<double>(2);
    if (last[0] == 0 && last[1] == 0)
        cv::warpAffine(image, out, turn.forward.rowRange(0, 2), turn.size, interpolation, cv::BORDER_CONSTANT, 0);
    else
        cv::warpPerspective(image, out, turn.forward, turn.size, interpolation, cv::BORDER_CONSTANT, 0);
    return out;
}

cv::Point2f apply(const cv::Mat& transform, cv::Point2f p) {
    const double* a = transform.ptr<double>(0);
    const double* b = transform.ptr<double>(1);
    const double* c = transform.ptr<double>(2);
    const double w = c[0] * p.x + c[1] * p.y + c[2];
    return {float((a[0] * p.x + a[1] * p.y + a[2]) / w), float((b[0] * p.x + b[1] * p.y + b[2]) / w)};
}

}  // namespace quadlift
