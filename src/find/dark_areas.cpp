#include "find/dark_areas.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// Over a fifth of the brightest channel: what the sheet's outline calls
// coloured.
constexpr double coloured_share = 0.2;
// A pale fill: darker than 85 % of the paper and tinted over a tenth.
constexpr double pale_fill = 0.85, tinted_share = 0.1;

}  // namespace

cv::Mat dark_areas(const cv::Mat& grey, const cv::Mat& light) {
    // Paper is read at an eighth of the size: only its slow changes (light
    // falling across the sheet) matter here.
    const double shrink = 0.125;
    cv::Mat small;
    cv::resize(grey, small, {}, shrink, shrink, cv::INTER_AREA);
    // Wider than a picture filling a panel is tall.
    const int k = (std::max(small.cols, small.rows) / 3) | 1;
    cv::morphologyEx(small, small, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {k, k}));
    cv::Mat paper;
    cv::resize(small, paper, grey.size(), 0, 0, cv::INTER_LINEAR);
    // Darker than 70 % of the paper: most of a photograph, none of the
    // paper in a soft shadow.
    cv::Mat dark;
    cv::compare(grey, paper * 0.7, dark, cv::CMP_LT);
    // Paper is neutral even in a shadow or a glare: a flat colour fill, light
    // as a sky may be, is a picture all the same. Averaged a little, so the
    // colour noise of a photograph and the fringes of dark ink do not count.
    cv::Mat lo, hi;
    cv::blur(grey, lo, {5, 5});
    cv::blur(light, hi, {5, 5});
    cv::Mat tint = hi - lo;
    // A pale fill in a glare is neither, but it is both tinted a little and
    // a little darker than the paper: a soft shadow on paper is only darker.
    cv::Mat pale, tinted;
    cv::compare(lo, paper * pale_fill, pale, cv::CMP_LT);
    cv::compare(tint, hi * tinted_share, tinted, cv::CMP_GT);
    return dark | (tint > hi * coloured_share) | (pale & tinted);
}

}  // namespace quadlift
