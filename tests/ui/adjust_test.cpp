/*
 * Drives the colour window with simulated mouse and key events and compares what it shows and what
 * it applies with a direct call of adjust_colours on the loaded page. A test loads a gradient
 * page, gets a window from the fixture's open_window, sets sliders and then presses a button or a
 * key. Contrast and saturation sliders count in tenths, so a slider at 15 means the factor 1.5,
 * while brightness is passed on unscaled. Results are always computed from original_image, which
 * must stay untouched, and land in adjusted_image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <opencv2/imgproc.hpp>

#include "adjust/adjust_window.h"
#include "support/pages.h"
#include "support/ui_support.h"

namespace quadlift::testing {
namespace {

struct Adjusting : ::testing::Test {
    // Skips hidden windows, because a closed widget can stay among the top-level widgets until it
    // is deleted.
    static QList<AdjustWindow*> open_windows() {
        QList<AdjustWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<AdjustWindow*>(w); a && a->isVisible()) found << a;
        return found;
    }
    // Finds the new window as the visible one that was not there before the call, so it also works
    // with others open. Returns null when no new one appeared.
    AdjustWindow* open_window() {
        QApplication::processEvents();  // windows closed earlier are gone
        const QList<AdjustWindow*> before = open_windows();
        t.app->show_adjust_panel();
        QApplication::processEvents();
        for (AdjustWindow* a : open_windows())
            if (!before.contains(a)) return a;
        return nullptr;
    }
    QImage preview_of(AdjustWindow* w) const { return w->preview_label()->pixmap().toImage(); }
    // Adjusts at full size first and shrinks afterwards; the other order would round differently
    // and break the exact comparison. The size comes from the preview itself, so a wrong preview
    // size must be caught separately.
    QImage expected_preview(AdjustWindow* w, ColourSettings s) const {
        const cv::Mat adjusted = adjust_colours(t.app->original_image, s);
        const QSize size = w->preview_label()->pixmap().size();
        cv::Mat small;
        cv::resize(adjusted, small, {size.width(), size.height()});
        cv::cvtColor(small, small, cv::COLOR_BGR2RGB);
        // This QImage only borrows the pixels of `small`; the conversion to another format makes
        // the copy that may outlive it. The row step is passed because QImage would otherwise
        // assume rows padded to four bytes.
        return QImage(small.data, small.cols, small.rows, int(small.step), QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGB32);
    }
    AppUnderTest t;
};

TEST_F(Adjusting, WindowHasItsControlsAndStaysNonModal) {
    t.load_page(gradient_page(400, 300), "700");
    AdjustWindow* w = open_window();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Adjust Image");
    EXPECT_EQ(w->size(), QSize(700, 700));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(std::pair(w->brightness->minimum(), w->brightness->maximum()), std::pair(-100, 100));
    EXPECT_EQ(std::pair(w->contrast->minimum(), w->contrast->maximum()), std::pair(5, 20));
    EXPECT_EQ(std::pair(w->saturation->minimum(), w->saturation->maximum()), std::pair(0, 20));
    // The 400 x 300 page is loaded 700 wide, hence 525 high; brought down to 600 wide it is 525 *
    // 600 / 700 = 450 high.
    EXPECT_EQ(w->preview_label()->pixmap().size(), QSize(600, 450)) << "a landscape page 600 wide, as written";
    EXPECT_EQ(preview_of(w), expected_preview(w, {})) << "the unchanged page through the adjustment";
    AdjustWindow* second = open_window();
    EXPECT_TRUE(second && second != w) << "several windows at once";
    second->close();
    w->close();
}

TEST_F(Adjusting, ReleaseRefreshesThePreviewAndTheKeyboardDoesNot) {
    t.load_page(gradient_page(400, 300), "700");
    AdjustWindow* w = open_window();
    const QImage neutral = preview_of(w);
    w->brightness->setFocus();
    QTest::keyClick(w->brightness, Qt::Key_Right);
    EXPECT_EQ(w->brightness->value(), 1);
    EXPECT_EQ(preview_of(w), neutral) << "keyboard changes do not refresh";
    w->saturation->setValue(0);
    QTest::mouseRelease(w->saturation, Qt::LeftButton, Qt::NoModifier, QPoint(2, w->saturation->height() / 2));
    // Brightness 1 comes from the key press that had not been shown yet: a refresh reads all three
    // sliders, not just the one released.
    EXPECT_EQ(preview_of(w), expected_preview(w, {1, 1.0, 0.0}));
    QTest::mouseClick(find_button(w, "Reset"), Qt::LeftButton);
    EXPECT_EQ(w->saturation->value(), 10);
    EXPECT_EQ(w->brightness->value(), 0);
    EXPECT_EQ(preview_of(w), neutral);
    w->close();
}

TEST_F(Adjusting, ApplyReplacesTheAdjustedPageWithoutAccumulating) {
    t.load_page(gradient_page(400, 300), "700");
    t.start_selection();
    t.mark_panel({cv::Point(10, 10), cv::Point(300, 10), cv::Point(300, 200), cv::Point(10, 200)});
    // A plain cv::Mat copy shares its pixels, so only a clone can reveal a change made in place.
    const cv::Mat original = t.app->original_image.clone();
    for (int round = 0; round < 2; ++round) {
        AdjustWindow* w = open_window();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->contrast->value(), 10) << "every opening starts neutral";
        w->brightness->setValue(30);
        w->contrast->setValue(15);
        QTest::mouseClick(find_button(w, "Apply"), Qt::LeftButton);
        QApplication::processEvents();
        // The second round expects the same bytes as the first. Building on the adjusted page
        // instead would add the brightness of 30 twice.
        EXPECT_TRUE(same_bytes(t.app->adjusted_image, adjust_colours(original, {30, 1.5, 1.0})));
        EXPECT_EQ(t.status(), "Image adjusted. Proceed to detect panels.");
    }
    EXPECT_TRUE(same_bytes(t.app->original_image, original));
    EXPECT_EQ(t.app->panels.size(), 1u) << "panels survive";

    AdjustWindow* w = open_window();
    w->brightness->setValue(-50);
    QTest::mouseClick(find_button(w, "Cancel"), Qt::LeftButton);
    EXPECT_TRUE(same_bytes(t.app->adjusted_image, adjust_colours(original, {30, 1.5, 1.0}))) << "cancel changes nothing";
}

TEST_F(Adjusting, ReturnAppliesAndEscapeCancelsFromAnyControl) {
    t.load_page(gradient_page(400, 300), "700");
    const cv::Mat original = t.app->original_image.clone();
    AdjustWindow* w = open_window();
    w->saturation->setValue(0);
    w->saturation->setFocus();
    QTest::keyClick(w->saturation, Qt::Key_Escape);
    QApplication::processEvents();
    // The pointer is only compared, never followed, since the window may be deleted by now.
    EXPECT_FALSE(open_windows().contains(w));
    EXPECT_TRUE(same_bytes(t.app->adjusted_image, original)) << "escape changes nothing";

    w = open_window();
    w->saturation->setValue(0);
    w->saturation->setFocus();
    QTest::keyClick(w->saturation, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(open_windows().contains(w));
    EXPECT_TRUE(same_bytes(t.app->adjusted_image, adjust_colours(original, {0, 1.0, 0.0})));
    EXPECT_EQ(t.status(), "Image adjusted. Proceed to detect panels.");
}

TEST_F(Adjusting, EveryControlFitsTheWindowForAPortraitPage) {
    t.load_page(gradient_page(210, 297), "700");  // A4 proportions
    AdjustWindow* w = open_window();
    QApplication::processEvents();
    const QRect window = w->rect();
    for (QWidget* control : w->findChildren<QWidget*>()) {
        if (!qobject_cast<QSlider*>(control) && !qobject_cast<QPushButton*>(control)) continue;
        // A control's own position is relative to its parent, so it is mapped to the window before
        // the comparison.
        const QRect area(control->mapTo(w, QPoint()), control->size());
        EXPECT_TRUE(window.contains(area)) << control->objectName().toStdString();
    }
    const QSize preview = w->preview_label()->pixmap().size();
    EXPECT_LE(preview.width(), 600);
    // The page is 700 x 990 once loaded; the tolerance covers rounding to whole pixels.
    EXPECT_NEAR(double(preview.width()) / preview.height(), 700.0 / 990, 0.01) << "aspect kept";
    w->close();
}

}  // namespace
}  // namespace quadlift::testing
