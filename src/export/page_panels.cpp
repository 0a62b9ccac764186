#include "export/page_panels.h"

#include <opencv2/core/utility.hpp>

#include "export/panel_files.h"
#include "export/rectify.h"

namespace quadlift {

// Every panel is warped and encoded on its own, so the work splits across the
// cores without changing a byte of any result.
std::vector<std::optional<cv::Mat>> rectify_panels(const Panels& panels, const cv::Mat& page,
                                                   const std::string& mode) {
    std::vector<std::optional<cv::Mat>> rectified(panels.size());
    cv::parallel_for_(cv::Range(0, static_cast<int>(panels.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            // An OpenCV error is caught per panel, so it leaves one empty slot instead of ending
            // the whole batch.
            try {
                rectified[i] = rectify_panel(panels[i], page, mode);
            } catch (const cv::Exception&) {
                rectified[i].reset();
            }
        }
    });
    return rectified;
}

// Paths pair with images by position, so there must be at least as many paths as images, and no
// two alike since the writes run at once. An empty slot in the result means that image was
// written.
std::vector<std::optional<QString>> write_panel_images(const std::vector<cv::Mat>& images,
                                                       const std::vector<QString>& paths) {
    std::vector<std::optional<QString>> failures(images.size());
    cv::parallel_for_(cv::Range(0, static_cast<int>(images.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) failures[i] = write_panel_file(images[i], paths[i]);
    });
    return failures;
}

}  // namespace quadlift
