#include "find/page_at_decoded_size.h"

#include <opencv2/imgproc.hpp>

namespace quadlift {

cv::Mat page_at_decoded_size(const cv::Mat& working, cv::Size decoded) {
    if (working.empty() || decoded.empty() || decoded.width >= working.cols || decoded.height >= working.rows)
        return working;
    cv::Mat seen;
    cv::resize(working, seen, decoded, 0, 0, cv::INTER_AREA);
    return seen;
}

}  // namespace quadlift
