#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/panel.h"

namespace quadlift {

// A panel straightened and encoded.
struct PanelJpeg {
    std::vector<uchar> bytes;  // empty when the encoder failed
    cv::Size size;             // of the picture encoded
};

// Each panel of the page straightened as the window's export straightens it
// and encoded as its files are, panels in parallel; nothing in place of a
// panel whose corners enclose no area. The pictures in between are made in
// scratch buffers kept for the next call, so a run of pages takes their
// memory once; only the JPEG bytes are new.
std::vector<std::optional<PanelJpeg>> panel_jpegs(const Panels& panels, const cv::Mat& page, const std::string& mode);

}  // namespace quadlift
