#pragma once

#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "support/pages.h"

namespace quadlift::bench {

// The usual working page: an A4 storyboard page at 7000 pixels wide.
inline const cv::Size working_page_size{7000, 9898};

inline const cv::Mat& working_page() {
    static const cv::Mat page = [] {
        cv::Mat scan = testing::gradient_page(700, 990);
        cv::Mat big;
        cv::resize(scan, big, working_page_size, 0, 0, cv::INTER_CUBIC);
        return big;
    }();
    return page;
}

// The same page at another width (14000 for a large scan), made once.
inline const cv::Mat& working_page_at(int width) {
    if (width == working_page_size.width) return working_page();
    static cv::Mat large;
    if (large.cols != width) {
        large.release();
        cv::resize(testing::gradient_page(700, 990), large,
                   {width, working_page_size.height * width / working_page_size.width}, 0, 0, cv::INTER_LINEAR);
    }
    return large;
}

}  // namespace quadlift::bench
