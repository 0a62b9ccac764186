#pragma once

#include <QImage>
#include <QPixmap>

#include <opencv2/core.hpp>

namespace quadlift {

// The one hand-off of pixels from OpenCV to Qt: a BGR image as a QImage over
// the same bytes, no copy and no channel swap. The cv::Mat must outlive it.
inline QImage wrap_bgr(const cv::Mat& bgr) {
    CV_Assert(bgr.type() == CV_8UC3);
    return QImage(bgr.data, bgr.cols, bgr.rows, static_cast<qsizetype>(bgr.step), QImage::Format_BGR888);
}

// A pixmap that owns its pixels.
inline QPixmap to_pixmap(const cv::Mat& bgr) { return QPixmap::fromImage(wrap_bgr(bgr)); }

}  // namespace quadlift
