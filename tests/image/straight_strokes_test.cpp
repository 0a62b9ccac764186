// The page's straight strokes from a noisy ink map: a faint line the lens
// softened is a line, the edge of a grey tone is not.
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "find/straight_strokes.h"

namespace quadlift {
namespace {

// Ink as a dim photograph gives it: paper at about 5 with sensor noise that
// puts the single-pixel threshold at 21.
constexpr int noisy_threshold = 21;

cv::Mat noisy_paper(cv::Size size) {
    cv::Mat noise(size, CV_32F);
    cv::RNG rng(7);
    rng.fill(noise, cv::RNG::NORMAL, 5, 4.5);
    return noise;
}

cv::Mat as_ink(const cv::Mat& levels) {
    cv::Mat ink;
    levels.convertTo(ink, CV_8U);
    return ink;
}

StraightStrokes strokes_of(const cv::Mat& ink) {
    cv::Mat strokes;
    cv::threshold(ink, strokes, noisy_threshold, 255, cv::THRESH_BINARY);
    return straight_strokes(strokes, ink, noisy_threshold, 25);
}

// Share of the columns [x0, x1) with a straight stroke across the page
// within a pixel or two of row `y`.
double across_share(const StraightStrokes& lines, int y, int x0, int x1) {
    int on = 0;
    for (int x = x0; x < x1; ++x) {
        bool any = false;
        for (int dy = -2; dy <= 2; ++dy) any = any || lines.across.at<int>(y + dy, x) != 0;
        on += any;
    }
    return double(on) / (x1 - x0);
}

TEST(StraightStrokes, AFaintLineTheLensSoftenedIsALineUnderNoise) {
    cv::Mat levels = noisy_paper({600, 200});
    // Ten levels above the paper at its middle, five rows wide: hardly a
    // pixel of it reaches the threshold alone.
    for (int y = 90; y <= 110; ++y) {
        const float rise = 10.0f * std::exp(-float((y - 100) * (y - 100)) / (2 * 1.6f * 1.6f));
        levels.row(y).colRange(50, 550) += rise;
    }
    const StraightStrokes lines = strokes_of(as_ink(levels));
    EXPECT_GT(across_share(lines, 100, 60, 540), 0.9);
}

TEST(StraightStrokes, TheEdgeOfAGreyToneIsNoLine) {
    cv::Mat levels = noisy_paper({600, 200});
    // A tone as dark as the line above, filling the lower half: a step,
    // not a ridge.
    levels(cv::Rect(50, 100, 500, 100)) += 10.0f;
    cv::GaussianBlur(levels, levels, {0, 0}, 1.2);
    const StraightStrokes lines = strokes_of(as_ink(levels));
    EXPECT_LT(across_share(lines, 100, 60, 540), 0.1);
    EXPECT_LT(across_share(lines, 103, 60, 540), 0.1);
}

}  // namespace
}  // namespace quadlift
