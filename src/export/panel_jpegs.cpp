/*
 * Straightens and encodes a page's panels in parallel, straight to JPEG bytes. Each worker borrows
 * a scratch from a pool that lives as long as the program, and fills its own slot of the result.
 */
#include "export/panel_jpegs.h"

#include <opencv2/core/utility.hpp>

#include "export/jpeg.h"
#include "export/rectify.h"
#include "export/scratch.h"

namespace quadlift {

namespace {

ScratchPool& scratch_pool() {
    static ScratchPool pool;
    return pool;
}

}  // namespace

std::vector<std::optional<PanelJpeg>> panel_jpegs(const Panels& panels, const cv::Mat& page, const std::string& mode) {
    std::vector<std::optional<PanelJpeg>> jpegs(panels.size());
    cv::parallel_for_(cv::Range(0, static_cast<int>(panels.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            // The picture is a view of this scratch's pixels, so the scratch must stay borrowed
            // until encode_jpeg has run; it goes back at the end of the iteration.
            auto scratch = scratch_pool().take();
            std::optional<cv::Mat> picture;
            try {
                picture = rectify_panel(panels[i], page, mode, &*scratch);
            } catch (const cv::Exception&) {
                picture.reset();
            }
            if (picture) jpegs[i] = PanelJpeg{encode_jpeg(*picture), picture->size()};
        }
    });
    return jpegs;
}

}  // namespace quadlift
