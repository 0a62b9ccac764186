/*
 * Scales a page picture to a requested width with its proportions kept. The overload that returns
 * a picture passes an empty one to the overload that fills `into`, which first asks
 * rescale_refusal about the result, throws the refusal as an error, and only then allocates and
 * resizes. The check and the resize both take the height from rescaled_height, so they speak of
 * the same size.
 */
#include "intake/rescale.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <opencv2/imgproc.hpp>

#include "shapes/large_mat.h"

namespace quadlift {

// A 1000 x 1500 page at width 333 gives 1500 * 0.333 = 499.5, cut to 499. The result stays a
// double so that a huge width can be judged before anything is narrowed to int. The page's width
// must not be zero.
double rescaled_height(cv::Size page, std::int64_t width) {
    return std::trunc(page.height * (static_cast<double>(width) / page.width));
}

std::optional<std::string> rescale_refusal(cv::Size page, std::int64_t width,
                                           std::uint64_t available_bytes) {
    const double height = rescaled_height(page, width);
    const double pixels = static_cast<double>(width) * height;
    const std::string size = std::to_string(width) + " x " + std::to_string(std::int64_t(height));
    // This comes before the pixel limits because it also stops negative widths: -50 on a 1000 x
    // 1500 page gives a height of -75, and the product of the two would be a harmless-looking
    // 3750.
    if (height < 1) return "the page would be " + size + " pixels, too thin to show";
    // Exactly 2^30 pixels still pass, such as 32768 x 32768.
    if (pixels > static_cast<double>(max_page_pixels))
        return "the page would be " + size + " pixels, more than the " +
               std::to_string(max_page_pixels) + " pixels an image may have";
    // Counts three bytes a pixel: 4000 x 6000 needs 72,000,000 bytes.
    if (pixels * 3 > static_cast<double>(available_bytes))
        return "the page would be " + size + " pixels, more than the free memory holds";
    return std::nullopt;
}

std::uint64_t available_memory_bytes() {
    // The kernel's estimate of what can be had without swapping, which counts
    // reclaimable cache; the free page count alone would refuse pages on a
    // machine whose memory merely holds cached files.
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kilobytes = 0;
        // The key is read with its colon, and the unit after the number is left unread. The
        // kernel's kB are 1024 bytes.
        if (fields >> key >> kilobytes && key == "MemAvailable:") return kilobytes * 1024;
    }
    // Without that line, all physical memory is the estimate. If even that is unknown, the largest
    // value leaves the pixel limit as the only bound.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return UINT64_MAX;
    return std::uint64_t(pages) * std::uint64_t(page_size);
}

cv::Mat rescale_to_width(const cv::Mat& page, std::int64_t width) {
    cv::Mat rescaled;
    rescale_to_width(page, width, rescaled);
    return rescaled;
}

void rescale_to_width(const cv::Mat& page, std::int64_t width, cv::Mat& into) {
    if (auto refusal = rescale_refusal(page.size(), width, available_memory_bytes()))
        throw std::runtime_error(*refusal);
    // Both casts fit: past the refusal, each side is at least 1 and their product at most 2^30.
    const cv::Size size(static_cast<int>(width), static_cast<int>(rescaled_height(page.size(), width)));
    // With size and type already right, cv::resize writes into these pixels instead of allocating
    // its own.
    if (into.size() != size || into.type() != page.type()) into = large_mat(size, page.type());
    cv::resize(page, into, size, 0, 0, cv::INTER_CUBIC);
}

}  // namespace quadlift
