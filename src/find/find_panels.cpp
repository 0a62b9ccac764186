#include "find/find_panels.h"

namespace quadlift {

std::vector<Quad> find_panels(const cv::Mat& page) {
    (void)page;
    return {};
}

}  // namespace quadlift
