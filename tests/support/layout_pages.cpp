/*
 * Draws a sheet for a test, passes it through a camera, a scanner or neither, and resizes the
 * outcome to the width asked for, moving the true panel corners along so that they still match the
 * pixels. One random generator seeded from the setup feeds first the drawing and then the capture,
 * so changing the order of those calls changes the page a seed gives.
 */
#include "support/layout_pages.h"

#include <opencv2/imgproc.hpp>

#include "page_capture.h"
#include "page_list.h"
#include "page_sheet.h"

namespace quadlift::testing {

LayoutPage layout_page(const LayoutSetup& setup) {
    cv::RNG rng(setup.seed);
    const pageset::Sheet sheet = pageset::draw_sheet({setup.layout, setup.landscape, pageset::frame_style(setup.frame)}, rng);
    pageset::Capture capture;
    if (setup.capture == "photo") {
        // Photographed at the test's size: no reduction afterwards.
        pageset::PhotoSetup photo;
        photo.size = setup.landscape ? cv::Size(setup.width, setup.width * 3 / 4) : cv::Size(setup.width, setup.width * 4 / 3);
        photo.tilt_deg = setup.angle;
        photo.tilt_dir_deg = 30;
        photo.fill = 0.85;
        photo.noise = 3;
        capture = pageset::photograph(sheet.image, sheet.panels, photo, rng);
    } else if (setup.capture == "export") {
        capture = {sheet.image, sheet.panels};
    } else {
        // Any word other than "photo" and "export" ends up here, a misspelt one included.
        capture = pageset::scan(sheet.image, sheet.panels, {setup.angle, 2, 0.5}, rng);
    }

    LayoutPage page;
    const cv::Size size(setup.width, cvRound(capture.image.rows * static_cast<double>(setup.width) / capture.image.cols));
    if (size == capture.image.size()) page.image = capture.image;
    else cv::resize(capture.image, page.image, size, 0, 0, cv::INTER_AREA);
    // Pixel centres sit at whole numbers on both pages.
    const double sx = static_cast<double>(size.width) / capture.image.cols, sy = static_cast<double>(size.height) / capture.image.rows;
    // Scaling is done about pixel edges, hence the half added and taken off: at half size, 101
    // becomes 101.5 * 0.5 - 0.5 = 50.25, not 50.5.
    for (const pageset::Corners& c : capture.panels) {
        Quad q;
        for (std::size_t k = 0; k < 4; ++k)
            q[k] = cv::Point2f(static_cast<float>((c[k].x + 0.5) * sx - 0.5), static_cast<float>((c[k].y + 0.5) * sy - 0.5));
        page.panels.push_back(q);
    }
    return page;
}

}  // namespace quadlift::testing
