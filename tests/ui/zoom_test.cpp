/*
 * Sends wheel, mouse and key events to a loaded page and checks that the view transform, zoom
 * text, drawn pixmap and recorded corner points agree with each other. The fixture loads a page
 * before each test; its helpers send wheel and move events straight to the image label and read
 * results back through the app. Most expectations are relative: a test notes the scale, origin or
 * page point first, acts, then compares. View coordinates are device independent, so checks on
 * pixmap pixels multiply by the screen's pixel ratio.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include "support/pages.h"
#include "support/ui_support.h"
#include "view/fit.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

// A 2000 x 1500 page: the fit reduces it, so zoom has room.
struct Viewing : ::testing::Test {
    void SetUp() override {
        // The 400 x 300 picture is taken at a width of 2000, five times its own, so its height
        // becomes 1500.
        t.load_page(gradient_page(400, 300), "2000");
        t.root->activateWindow();
        // Activation arrives through the event loop, so it has to be waited for. A failed
        // assertion in SetUp keeps the test body from running on an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.root.get()));
    }
    ImageLabel* label() const { return t.app->image_label; }
    void wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The pixel delta is left empty, so the label has just the angle to go by. One notch of an
        // ordinary wheel is 120; turning down or towards the user is negative.
        QWheelEvent event(QPointF(at), QPointF(label()->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(label(), &event);
    }
    // A plain pointer move; QTest's own does not reach the widget on a scaled offscreen screen.
    void hover(QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(label()->mapToGlobal(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label(), &event);
    }
    // Keeps the fraction of the page position, where map_to_image gives a whole pixel; the zoom
    // checks need the fraction to notice a small drift.
    cv::Point2d page_under(QPoint at) const { return t.app->view_transform().to_page(cv::Point2d(at.x(), at.y())); }
    QString zoom_text() const { return t.app->zoom_label ? t.app->zoom_label->text() : QString(); }
    // The shown picture's colour at a view point (the zoomed picture fills the view).
    cv::Vec3b shown_at(QPoint at) const {
        // The pixmap holds ratio times as many pixels each way as the view has points: at ratio 2
        // the view point (30, 40) is read from pixel (60, 80). The channels are then put in
        // OpenCV's blue, green, red order.
        const double ratio = label()->pixmap().devicePixelRatio();
        const QColor c = label()->pixmap().toImage().pixelColor(int(at.x() * ratio), int(at.y() * ratio));
        return cv::Vec3b(c.blue(), c.green(), c.red());
    }
    AppUnderTest t;
};

TEST_F(Viewing, CtrlWheelZoomsAroundThePointerAndClicksRecordThePixelUnderIt) {
    t.start_selection();
    EXPECT_EQ(zoom_text(), "Fit");
    const QPoint pointer(420, 230);
    // These three are noted at the fit, before any wheel event, and serve as the reference for
    // everything after zooming.
    const cv::Point2d under = page_under(pointer);
    const cv::Point pixel_at_fit = t.app->map_to_image(pointer);
    const double fit = t.app->view_transform().scale();
    for (int step = 1; step <= 3; ++step) {
        wheel(pointer, {0, 120}, Qt::ControlModifier);
        // Each notch multiplies the scale by 1.25, so three give 1.953125 times the fit.
        EXPECT_NEAR(t.app->view_transform().scale(), fit * std::pow(1.25, step), 1e-9);
        EXPECT_NEAR(cv::norm(page_under(pointer) - under), 0, 1e-6) << "the page point stays under the pointer";
    }
    const double ratio = t.app->display_frame->devicePixelRatioF();
    // The text counts device pixels per page pixel. With a fit of 0.4, three notches give 0.78125:
    // "78 %" at ratio 1, "156 %" at ratio 2.
    EXPECT_EQ(zoom_text(), QString("%1 %").arg(std::lround(fit * std::pow(1.25, 3) * ratio * 100))) << "device pixels";
    const QSize view(t.app->view_size().width, t.app->view_size().height);
    EXPECT_EQ(label()->pixmap().deviceIndependentSize().toSize(), view) << "the zoomed picture fills the view";
    for (const QPoint at : {pointer, QPoint(30, 40), QPoint(view.width() - 20, view.height() - 15)}) {
        const cv::Vec3b expected = t.app->adjusted_image.at<cv::Vec3b>(t.app->map_to_image(at));
        // NORM_INF is the largest difference in a single channel; up to 8 is allowed because the
        // page is scaled for drawing.
        EXPECT_LE(cv::norm(shown_at(at), expected, cv::NORM_INF), 8) << "shown at " << at.x() << "," << at.y();
    }
    QTest::mouseClick(label(), Qt::LeftButton, Qt::NoModifier, pointer);
    ASSERT_EQ(t.app->current_points.size(), 1u);
    EXPECT_EQ(t.app->current_points[0], pixel_at_fit) << "the same pixel as at the fit";
    // Page pixel n covers n up to n + 1, so cutting off the fraction names the pixel that holds
    // the point.
    EXPECT_EQ(t.app->current_points[0], cv::Point(int(under.x), int(under.y)));

    wheel(pointer, {0, -120}, Qt::ControlModifier);
    wheel(pointer, {0, -120}, Qt::ControlModifier);
    // Three notches in one event. Together with the two before, five go down against three up,
    // which would end at 0.64 of the fit if zooming out did not stop there.
    wheel(pointer, {0, -360}, Qt::ControlModifier);
    EXPECT_TRUE(t.app->view_transform().at_fit());
    EXPECT_EQ(zoom_text(), "Fit");
    EXPECT_EQ(t.app->map_to_image(pointer), pixel_at_fit);
}

TEST_F(Viewing, WheelAndDragsPanOnlyWhileZoomedIn) {
    const QPoint centre(t.app->view_size().width / 2, t.app->view_size().height / 2);
    const cv::Point2d fit_origin = t.app->view_transform().origin();
    wheel(centre, {0, -120});
    EXPECT_EQ(t.app->view_transform().origin(), fit_origin) << "nothing to pan at the fit";
    for (int i = 0; i < 4; ++i) wheel(centre, {0, 120}, Qt::ControlModifier);

    struct Pan {
        const char* what;
        std::function<void()> act;
        // Expected shift of the origin in view units. The origin moves with the page: a drag by
        // (25, -15) shifts it by just that, and scrolling down moves it up, 60 units for a notch
        // of 120.
        cv::Point2d moved;
    };
    const Pan pans[] = {
        {"wheel down scrolls down", [&] { wheel(centre, {0, -120}); }, {0, -60}},
        {"wheel up scrolls up", [&] { wheel(centre, {0, 120}); }, {0, 60}},
        {"shift + wheel scrolls sideways", [&] { wheel(centre, {0, -120}, Qt::ShiftModifier); }, {-60, 0}},
        {"middle drag", [&] {
             QTest::mousePress(label(), Qt::MiddleButton, Qt::NoModifier, centre);
             QTest::mouseMove(label(), centre + QPoint(25, -15));
             QTest::mouseRelease(label(), Qt::MiddleButton, Qt::NoModifier, centre + QPoint(25, -15));
         }, {25, -15}},
        {"space + left drag", [&] {
             // Space has to be down before the left press and stay down until the release, since a
             // plain left click in selection mode records a corner.
             QTest::keyPress(label(), Qt::Key_Space);
             QTest::mousePress(label(), Qt::LeftButton, Qt::NoModifier, centre);
             QTest::mouseMove(label(), centre + QPoint(-20, 10));
             QTest::mouseRelease(label(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(-20, 10));
             QTest::keyRelease(label(), Qt::Key_Space);
         }, {-20, 10}},
    };
    label()->setFocus();
    t.start_selection();
    // Starting a selection has put the view back to the fit, where nothing pans, so the page is
    // zoomed in again.
    for (int i = 0; i < 4; ++i) wheel(centre, {0, 120}, Qt::ControlModifier);
    label()->setFocus();
    for (const Pan& pan : pans) {
        SCOPED_TRACE(pan.what);
        // Read afresh for each row, as every pan starts where the one before it left the page.
        const cv::Point2d before = t.app->view_transform().origin();
        pan.act();
        EXPECT_NEAR(cv::norm(t.app->view_transform().origin() - (before + pan.moved)), 0, 1e-9);
    }
    EXPECT_TRUE(t.app->current_points.empty()) << "a drag is not a corner click";
    // Far past the page's end: the page stops at the view's edge.
    for (int i = 0; i < 200; ++i) wheel(centre, {0, -120});
    const ViewTransform& v = t.app->view_transform();
    // The 200 notches ask for 12000 view units, more than the zoomed page has left, so its bottom
    // edge must rest exactly on the bottom of the view.
    EXPECT_NEAR(v.to_view(cv::Point2d(v.page().width, v.page().height)).y, t.app->view_size().height, 1e-9);
}

TEST_F(Viewing, KeysZoomAroundTheCentreAndBackToTheFit) {
    const double fit = t.app->view_transform().scale();
    const QPoint centre(t.app->view_size().width / 2, t.app->view_size().height / 2);
    const cv::Point2d middle = page_under(centre);
    struct Key {
        int key;
        double zoom;
    };
    // The rows run in order on one view, so each factor is the total so far: 1.25, then 1.25 *
    // 1.25 = 1.5625, back to 1.25, and Ctrl+0 returns to 1.
    for (const Key& k : {Key{Qt::Key_Equal, 1.25}, Key{Qt::Key_Plus, 1.5625}, Key{Qt::Key_Minus, 1.25}, Key{Qt::Key_0, 1.0}}) {
        QTest::keyClick(t.root.get(), static_cast<Qt::Key>(k.key), Qt::ControlModifier);
        EXPECT_NEAR(t.app->view_transform().scale(), fit * k.zoom, 1e-9) << QKeySequence(k.key).toString().toStdString();
        // A whole page pixel of slack, far more than in the pointer test: halving an odd view size
        // in integers misses the true centre by half a unit.
        EXPECT_NEAR(cv::norm(page_under(centre) - middle), 0, 1.0);
    }
    EXPECT_TRUE(t.app->view_transform().at_fit());
    // Forty steps of 1.25 would multiply the scale several thousand times, so only the upper limit
    // can explain the result.
    for (int i = 0; i < 40; ++i) QTest::keyClick(t.root.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(t.app->view_transform().scale() * t.app->display_frame->devicePixelRatioF(), 2.0, 1e-9)
        << "up to 2 device pixels per page pixel";
    EXPECT_EQ(zoom_text(), "200 %");
}

TEST_F(Viewing, NewPageClearAndDetectStartAtTheFit) {
    const QPoint centre(300, 200);
    // Clearing comes last because it leaves no page for a later row to zoom.
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"detect", [&] { t.start_selection(); }},
        {"new page", [&] { t.load_page(gradient_page(300, 400), "1500", "other.png"); }},
        {"clear", [&] { t.app->clear_image(); }},
    };
    for (const auto& [what, start] : starts) {
        SCOPED_TRACE(what);
        // Two notches in first; without them the view would already be at the fit and the check
        // below would prove nothing.
        wheel(centre, {0, 240}, Qt::ControlModifier);
        start();
        EXPECT_TRUE(t.app->view_transform().at_fit());
    }
    EXPECT_FALSE(t.app->zoom_label->isVisible()) << "no zoom shown without a page";
}

TEST_F(Viewing, MagnifierFollowsThePointerOverThePageInSelectionMode) {
    // Reduced to less than a quarter: the loupe shows one page pixel per pixel.
    t.load_page(gradient_page(400, 300), "4000");
    // A tenth of the view's width left of the centre: over the page, with room above and to the
    // right for the loupe.
    const QPoint over(t.app->view_size().width / 2 - t.app->view_size().width / 10, t.app->view_size().height / 2);
    hover(over);
    EXPECT_FALSE(t.app->magnifier->isVisible()) << "not outside selection mode";
    t.start_selection();
    hover(over);
    QLabel* loupe = t.app->magnifier;
    ASSERT_TRUE(loupe->isVisible());
    EXPECT_EQ(loupe->accessibleName(), "Magnifier");
    EXPECT_NEAR(loupe->width(), 180, 4);
    EXPECT_FALSE(loupe->geometry().contains(over)) << "the pointer's spot stays free";
    EXPECT_GT(loupe->x(), over.x());
    EXPECT_LT(loupe->y(), over.y()) << "above and to the right";
    // One page pixel per device pixel here (4 x the view's scale is less):
    // the loupe's centre is the pixel a click would record, its neighbours the page's.
    const QImage shown = loupe->pixmap().toImage();
    const cv::Point p = t.app->map_to_image(over);
    const cv::Mat& page = t.app->adjusted_image;
    // One index serves both directions, so the loupe's picture is taken to be square. Pixel (c, c)
    // stands for page pixel p, and (c + 25, c + 35) for p + (25, 35).
    const int c = shown.width() / 2;
    const bool one_to_one = t.app->display_frame->devicePixelRatioF() == 1.0;
    for (const cv::Point d : {cv::Point(0, 0), cv::Point(-30, -20), cv::Point(25, 35)}) {
        if (!one_to_one && d != cv::Point(0, 0)) continue;  // enlarged on a high-density screen
        const QColor got = shown.pixelColor(c + d.x, c + d.y);
        const cv::Vec3b colour(got.blue(), got.green(), got.red());
        EXPECT_EQ(colour, page.at<cv::Vec3b>(p + d)) << d;
    }

    const QPoint corner(t.app->view_size().width - 30, 20);
    hover(corner);
    if (t.app->view_transform().to_view({0, 0}).x < corner.x()) {
        EXPECT_LT(loupe->x() + loupe->width(), corner.x()) << "flipped left near the right edge";
        EXPECT_GT(loupe->y(), corner.y()) << "flipped below near the top";
    }
    hover(QPoint(3, t.app->view_size().height / 2));
    // The point is off the page only where the fitted page leaves a margin wider than 3 on the
    // left, so the check depends on the view's shape.
    if (t.app->view_transform().to_view({0, 0}).x > 3) EXPECT_FALSE(loupe->isVisible()) << "off the page";

    auto* check = t.app->selection_frame->findChild<QCheckBox*>(QStringLiteral("magnifier_check"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), "Magnifier");
    EXPECT_TRUE(check->isChecked());
    hover(over);
    EXPECT_TRUE(loupe->isVisible());
    check->click();
    EXPECT_FALSE(loupe->isVisible());
    hover(over + QPoint(5, 5));
    EXPECT_FALSE(loupe->isVisible()) << "off for the rest of the session";
    t.start_selection();
    EXPECT_FALSE(t.app->selection_frame->findChild<QCheckBox*>(QStringLiteral("magnifier_check"))->isChecked());
    // Set on the app directly, without touching the check box; the next pointer move brings the
    // loupe back.
    t.app->magnifier_on = true;
    hover(over);
    EXPECT_TRUE(t.app->magnifier->isVisible());
    t.app->finish_selection();
    EXPECT_FALSE(t.app->magnifier->isVisible()) << "gone with selection mode";
}

TEST_F(Viewing, ThePageIsFittedAgainWheneverTheViewChangesSize) {
    t.start_selection();
    t.mark_panel({cv::Point(100, 100), cv::Point(900, 100), cv::Point(900, 700), cv::Point(100, 700)});
    const double ratio = t.app->display_frame->devicePixelRatioF();
    // Works out the expected pixmap size from the view's size at the moment of the call, so the
    // same lambda serves after the resize and after the preview strip appears.
    auto fitted = [&] {
        const cv::Size f = fitted_size(t.app->adjusted_image.size(), in_device_pixels(t.app->view_size(), ratio));
        return QSize(f.width, f.height);
    };
    t.root->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(label()->pixmap().size(), fitted()) << "window made smaller";
    t.app->finish_selection();
    // Has to be set up before the export starts, because a modal dialog holds the caller until it
    // is closed.
    on_next_modal([](QDialog* d) { d->reject(); }, QStringLiteral("Export Panels"));
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    QApplication::processEvents();
    ASSERT_TRUE(t.app->preview_frame->isVisible());
    EXPECT_EQ(label()->pixmap().size(), fitted()) << "preview strip appeared";
    const QImage shown = label()->pixmap().toImage();
    const double s = fit_scale(t.app->adjusted_image.size(), t.app->view_size());
    bool green = false;
    for (int dy = -1; dy <= 1; ++dy) {
        // Probes the middle of the panel's top edge, which runs along y = 100 from x = 100 to 900;
        // 100.5 is the centre of that pixel row. At s = 0.4 and ratio 1 this is pixel (200, 40),
        // and rows 39 to 41 are tried to allow for rounding.
        const QColor px = shown.pixelColor(int(500 * s * ratio), int(100.5 * s * ratio) + dy);
        green |= px.green() > 180 && px.red() < 100;
    }
    EXPECT_TRUE(green) << "marks included";
}

}  // namespace
}  // namespace quadlift::testing
