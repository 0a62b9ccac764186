/*
 * Checks, at a device pixel ratio other than 1, that the page is drawn in device pixels while
 * clicks still land on the intended page coordinates. At ratio 1 the test skips itself.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "support/pages.h"
#include "support/ui_support.h"
#include "view/fit.h"
#include "view/image_label.h"

// These run in their own ctest entry with QT_SCALE_FACTOR=2.
namespace quadlift::testing {
namespace {

TEST(HighDensity, PicturesAreSharpAndClicksLandOnTheSamePixels) {
    AppUnderTest t;
    const double ratio = t.app->display_frame->devicePixelRatioF();
    if (ratio == 1.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    t.load_page(gradient_page(2000, 1500), "2000");
    const QPixmap shown = t.app->image_label->pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    const cv::Size logical = fitted_size(t.app->adjusted_image.size(), t.app->view_size());
    // At ratio 2, a logical width of 800 needs a pixmap 1600 wide.
    EXPECT_NEAR(shown.width(), logical.width * ratio, 2) << "rendered in device pixels";
    EXPECT_NEAR(shown.deviceIndependentSize().width(), logical.width, 1);

    t.start_selection();
    const std::array<cv::Point, 4> corners{{{100, 100}, {1800, 120}, {1790, 1400}, {90, 1390}}};
    t.mark_panel(corners);
    ASSERT_EQ(t.app->panels.size(), 1u);
    // Clicks fall on whole view pixels. At a scale of 0.4 one covers 2.5 page pixels, so a stored
    // corner may be off by that much.
    const double page_per_pixel = 1.0 / fit_scale(t.app->adjusted_image.size(), t.app->view_size());
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(t.app->panels[0].box[k].x, corners[k].x, page_per_pixel);
        EXPECT_NEAR(t.app->panels[0].box[k].y, corners[k].y, page_per_pixel);
    }
}

}  // namespace
}  // namespace quadlift::testing
