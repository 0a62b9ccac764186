#pragma once

#include <functional>

#include <opencv2/core.hpp>

#include "find/find_panels.h"

namespace quadlift {

using PanelFinder = std::function<PanelFindings(const cv::Mat& page)>;

// The finder behind "Find Panels" and the storyboard's finding in the
// background: find_panels_with_confidence, unless a test has put another in
// its place. Replace it only while nothing is being found.
PanelFinder& window_finder();

}  // namespace quadlift
