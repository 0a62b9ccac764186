#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// The working page as the finder looks at it: a page enlarged to the working
// width is brought back to the size it was decoded at (area averaging), since
// enlarging blurs faint frames; any other page as it is. `decoded` is empty
// when the page's decoded size is not known.
cv::Mat page_at_decoded_size(const cv::Mat& working, cv::Size decoded);

}  // namespace quadlift
