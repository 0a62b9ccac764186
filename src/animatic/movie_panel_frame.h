#pragma once

#include <string>

#include <QString>

#include <opencv2/core.hpp>

namespace quadlift {

// The panel file's pixels (BGR, turned as its EXIF orientation says), or
// nothing when it cannot be read. A panel much bigger than the frame is
// decoded at a half, a quarter or an eighth of its size, never smaller than it
// will be shown: `known_size` is what the file was said to hold, empty when not known.
cv::Mat read_panel(const QString& file, cv::Size known_size, cv::Size frame);

// The frame the panel is seen in: the panel as large as fits, its shape kept,
// centred on black.
cv::Mat framed_panel(const cv::Mat& panel, cv::Size frame);

// Writes the caption in the frame's bottom-left corner, light on a dark
// translucent box, its size in proportion to the frame's height. Letters the
// drawing font lacks show as '?'.
void burn_in(cv::Mat& frame, const QString& caption);

}  // namespace quadlift
