/*
 * Encodes an image as JPEG in memory and turns both ways OpenCV reports failure, a false return
 * and an exception, into an empty result.
 */
#include "export/jpeg.h"

#include <opencv2/imgcodecs.hpp>

namespace quadlift {

std::vector<uchar> encode_jpeg(const cv::Mat& image) {
    std::vector<uchar> bytes;
    try {
        if (!cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, jpeg_quality})) bytes.clear();
    } catch (const cv::Exception&) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace quadlift
