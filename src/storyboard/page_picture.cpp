/*
 * Draws a page's panel outlines in green on its small picture, or gives a plain grey one when
 * there is none.
 */
#include "storyboard/page_picture.h"

#include <opencv2/imgproc.hpp>

#include "storyboard/page_finding.h"

namespace quadlift {

cv::Mat page_picture(const cv::Mat& thumbnail, const Panels& panels, cv::Size working) {
    if (thumbnail.empty()) {
        // An A4 page's shape, light grey: something is coming.
        return cv::Mat(thumbnail_side, thumbnail_side * 707 / 1000, CV_8UC3, cv::Scalar(230, 230, 230));
    }
    // Copying a Mat only shares its pixels, so without the clone the lines would land on the
    // caller's thumbnail.
    cv::Mat picture = thumbnail.clone();
    // scale_point divides by this size, so without one the picture goes out with no outlines.
    if (working.width <= 0 || working.height <= 0) return picture;
    std::vector<std::vector<cv::Point>> outlines;
    for (const Panel& panel : panels) {
        std::vector<cv::Point> outline;
        for (const cv::Point& corner : panel.box) {
            const cv::Point2f p = scale_point(cv::Point2f(corner), working, picture.size());
            outline.emplace_back(cvRound(p.x), cvRound(p.y));
        }
        outlines.push_back(std::move(outline));
    }
    cv::polylines(picture, outlines, true, cv::Scalar(0, 200, 0), 2, cv::LINE_AA);
    return picture;
}

}  // namespace quadlift
