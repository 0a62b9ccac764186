#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

// The page's straight strokes: frames, table rules, horizon lines. Each is a
// piece of the stroke map (upright page) that runs across or down the page
// far enough to be a line, so writing, hatching, curves and slanted drawing
// lines drop out. A stroke's weight is the ink it carries per pixel of
// length: a frame drawn heavier than the rules and drawing lines around it
// weighs more whatever the light on that part of the sheet.
struct StraightStrokes {
    cv::Mat across, down;                       // CV_32S labels, 0 where none
    std::vector<double> across_weight, down_weight;  // per label; 0 for no stroke
    std::vector<double> across_length, down_length;
    // Per label: the stroke's extent, and its centre line fitted as
    // y = a + b x (across) or x = a + b y (down).
    std::vector<cv::Rect> across_box, down_box;
    std::vector<cv::Vec2d> across_fit, down_fit;
    cv::Mat map;                                // CV_8UC1, 255 on any straight stroke
};

// `threshold`: the ink level that stands above the noise; `min_run`: the
// shortest piece of a line, in pixels; strokes slanted by more than about
// (thickness + 2) / min_run radians are not lines.
StraightStrokes straight_strokes(const cv::Mat& strokes, const cv::Mat& ink, int threshold,
                                 int min_run);

// The straight strokes weighing at least `weight`.
cv::Mat strokes_at_least(const StraightStrokes& lines, double weight);

// Each stroke's weight with its length, longest first: what the page's
// lines weigh.
struct WeighedLine {
    double weight;
    double length;
};
std::vector<WeighedLine> weighed_lines(const StraightStrokes& lines);

}  // namespace quadlift
