/*
 * Makes a page's working image by rescaling it and then, if settings are given, adjusting its
 * colours. Errors become text for the caller.
 */
#include "export/working_image.h"

#include <stdexcept>

#include "intake/rescale.h"

namespace quadlift {

std::optional<std::string> make_working_image(const cv::Mat& decoded, std::int64_t width,
                                              const std::optional<ColourSettings>& colours, cv::Mat& into) {
    try {
        rescale_to_width(decoded, width, into);
        if (colours) into = adjust_colours(into, *colours);
    } catch (const std::exception& e) {
        // Leaves no half-made image behind a reported failure.
        into.release();
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace quadlift
