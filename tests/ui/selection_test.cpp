/*
 * Drives panel marking through real mouse clicks on the window and checks what the user sees as
 * well as what the application holds. Clicks are given in page pixels and turned into view
 * positions by the fixture's helpers. Left clicks gather in current_points until the fourth moves
 * them into panels, while a right click ends the selection and removes the bar. The tests look at
 * these two lists, the status line and the pixels on screen, and compare the page's own images
 * with an untouched copy. The last test loads a new page in the middle of marking, so it builds
 * its own window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/literal_steps.h"
#include "support/pages.h"
#include "support/ui_support.h"
#include "view/fit.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

// A 700 x 525 page, shown enlarged in the default window so that every page
// pixel can be clicked exactly.
struct Marking : ::testing::Test {
    // Loading at width 700 scales the 400 x 300 picture by 1.75, giving 700 x 525. The clone is
    // needed because assigning a cv::Mat shares its pixels, and a drawing on the page would then
    // change the reference too.
    void SetUp() override {
        t.load_page(gradient_page(400, 300), "700");
        original = t.app->original_image.clone();
        t.start_selection();
    }
    void click(cv::Point p, Qt::MouseButton button = Qt::LeftButton) { t.click_page(p, button); }
    // Works only while the selection bar exists, because the button is looked up inside it.
    void press(const QString& text) {
        QTest::mouseClick(find_button(t.app->selection_frame, text), Qt::LeftButton);
    }
    AppUnderTest t;
    cv::Mat original;
};

// Clockwise from the top-left, with slanted sides on purpose for the checks: a panel stored as its
// upright bounding rectangle would not compare equal. The second box lies clear of this one.
const std::array<cv::Point, 4> first_box{{{50, 40}, {300, 45}, {310, 250}, {45, 240}}};
const std::array<cv::Point, 4> second_box{{{400, 300}, {650, 300}, {650, 500}, {400, 500}}};

TEST_F(Marking, EnteringShowsTheBarAndAsksForCorners) {
    ASSERT_TRUE(t.app->selection_frame);
    EXPECT_TRUE(t.app->selection_mode);
    EXPECT_EQ(t.status(), "Click on corners CLOCKWISE to detect panel: top-left, top-right, bottom-right, "
                          "bottom-left. Right-click when done.");
    auto* bar = t.app->selection_frame.data();
    QStringList texts;
    for (auto* b : bar->findChildren<QAbstractButton*>()) texts << b->text();
    // The order counts as well as the texts, since findChildren lists the buttons as they stand
    // among the bar's children.
    EXPECT_EQ(texts, (QStringList{"Find Panels", "Reset Current Selection", "Delete Last Panel", "Clear All Panels",
                                  "Finish Selection", "Magnifier", "1080 tall (Default/Pan)", "1920 wide (Crane)",
                                  "Custom"}));
    EXPECT_TRUE(find_button(bar, "Clear All Panels")->styleSheet().contains("#ffaaaa"));
    // The two widgets' own y values may be relative to different parents, so both are mapped to
    // the root window first.
    EXPECT_LT(bar->mapTo(t.root.get(), QPoint()).y(), t.app->display_frame->mapTo(t.root.get(), QPoint()).y())
        << "the bar sits above the view";
    EXPECT_EQ(t.app->view_size(), cv::Size(t.app->image_label->width(), t.app->image_label->height()));
}

TEST_F(Marking, ClicksBecomeCornersThenPanels) {
    // Three entries suffice: the fourth click completes the panel and gives a different message.
    const char* next_corner[] = {"top-right", "bottom-right", "bottom-left"};
    for (int k = 0; k < 3; ++k) {
        click(first_box[k]);
        EXPECT_EQ(t.app->current_points.back(), first_box[k]);
        EXPECT_EQ(t.status(), QString("Now click on the %1 corner of the panel (CLOCKWISE selection)").arg(next_corner[k]));
    }
    click(first_box[3]);
    ASSERT_EQ(t.app->panels.size(), 1u);
    EXPECT_EQ(t.app->panels[0].box, first_box);
    EXPECT_TRUE(t.app->current_points.empty());
    EXPECT_EQ(t.status(), "Panel 1 added. Click CLOCKWISE to define the next panel or click 'Finish Selection' when done.");
    const QImage shown = t.app->image_label->pixmap().toImage();
    const double s = fit_scale(t.app->adjusted_image.size(), t.app->view_size());
    // The top edge runs from (50, 40) to (300, 45), so its middle is at (175, 42.5). Multiplying
    // by the fit scale turns that page position into a pixel of the shown picture.
    EXPECT_EQ(shown.pixelColor(int(175.5 * s), int(42.5 * s)), QColor(0, 255, 0)) << "outline on the top edge";
    EXPECT_TRUE(same_bytes(t.app->original_image, original)) << "drawings go on copies";
    EXPECT_TRUE(same_bytes(t.app->adjusted_image, original));
}

// Redraws the expected picture from scratch after each click and compares it with the screen pixel
// by pixel. The four clicks show two panels with one corner, then with two, then one panel with
// three corners after a deletion, and last a second panel closed by the fourth corner.
TEST_F(Marking, ShownPictureIsTheLiteralDrawingFitted) {
    t.mark_panel(first_box);
    t.mark_panel(second_box);
    int clicks = 0;
    for (const cv::Point p : {cv::Point(400, 300), cv::Point(650, 310), cv::Point(640, 500), cv::Point(100, 300)}) {
        SCOPED_TRACE(clicks);
        // The counter is raised here, so the deletion comes before the third click, and the test
        // for 3 below is true in that same pass only.
        if (clicks++ == 2) press("Delete Last Panel");  // outlines stored in the medium style
        click(p);
        // The page enlarged: the marks are drawn on the page itself, as before
        // they lived in the view: the stored outlines, the large style over them.
        cv::Mat literal = t.app->adjusted_image.clone();
        const MarkScale scale{fit_scale(literal.size(), t.app->view_size())};
        // The deletion leaves the remaining outline stored in its own style, with the usual one
        // drawn over it. Completing a panel in the next pass stores no such outline, so the layer
        // is expected once.
        if (clicks == 3) draw_panel_outlines(literal, t.app->panels, deleted_look, scale);  // after the delete
        draw_panel_outlines(literal, t.app->panels, added_look, scale);
        draw_corner_marks(literal, t.app->current_points, scale);
        const cv::Mat fitted = literal::fitted_rgb(literal, fitted_size(literal.size(), t.app->view_size()));
        // This QImage uses the buffer of fitted without copying it, so fitted must live as long as
        // expected. The step is passed because a row's length in memory need not be three bytes
        // per pixel.
        const QImage expected(fitted.data, fitted.cols, fitted.rows, int(fitted.step), QImage::Format_RGB888);
        // Images of different formats do not compare equal, so the shown one is converted first.
        EXPECT_EQ(t.app->image_label->pixmap().toImage().convertToFormat(QImage::Format_RGB888), expected);
    }
}

TEST_F(Marking, CornerMarksShowOnScreen) {
    click({100, 100});
    click({400, 100});
    const QImage shown = t.app->image_label->pixmap().toImage();
    const double s = fit_scale(t.app->adjusted_image.size(), t.app->view_size());
    // Six page pixels below the corner at (100, 100) is still within the dot but clear of the line
    // along y = 100, which would hide the red.
    EXPECT_EQ(shown.pixelColor(int(100 * s), int(106 * s)), QColor(255, 0, 0)) << "red dot below its line";
    EXPECT_EQ(shown.pixelColor(int(250 * s), int(100 * s)), QColor(0, 0, 255)) << "blue line between";
    EXPECT_TRUE(same_bytes(t.app->selection_image, original)) << "marks are not stored";
}

// One user action. The position is read for left clicks only; the right click uses a fixed place.
struct Step {
    enum Kind { left, right, reset, delete_last, clear_yes, clear_no, convert, detect } kind;
    cv::Point at{};
};

// A row of the state table: the steps to take and everything that must hold once the last of them
// is done.
struct Sequence {
    const char* what;
    std::vector<Step> steps;
    std::size_t panels;
    std::size_t points;
    bool selecting;
    const char* status;
};

// Runs all rows in one window. Each begins with start_selection, which drops the panels and
// corners of the row before, so the rows do not depend on each other.
TEST_F(Marking, StateTableHolds) {
    using S = Step;
    const cv::Point a{60, 60}, b{200, 60}, c{200, 200}, d{60, 200};
    const std::vector<Step> one_panel{{S::left, a}, {S::left, b}, {S::left, c}, {S::left, d}};
    // Puts the four clicks of a finished panel before the given steps, so those rows start with
    // one panel and no open corners.
    auto with = [&](std::vector<Step> more) {
        std::vector<Step> all = one_panel;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Sequence sequences[] = {
        {"three corners and a right click", {{S::left, a}, {S::left, b}, {S::left, c}, {S::right}}, 1, 0, false,
         "Selection complete. 1 panels defined with 1080 tall resolution. Click 'Convert & Export' to process."},
        {"two corners and a right click", {{S::left, a}, {S::left, b}, {S::right}}, 0, 2, false,
         "No panels were defined. Click 'Detect Panels' to try again."},
        {"right click again repeats", with({{S::right}, {S::right}}), 1, 0, false,
         "Selection complete. 1 panels defined with 1080 tall resolution. Click 'Convert & Export' to process."},
        {"reset drops the corners", with({{S::left, a}, {S::left, b}, {S::reset}}), 1, 0, true,
         "Current selection reset. Click CLOCKWISE to start defining a new panel."},
        {"delete keeps the corners", with({{S::left, a}, {S::delete_last}}), 0, 1, true,
         "Last panel deleted. 0 panels remaining."},
        {"delete with no panels does nothing", {{S::left, a}, {S::delete_last}}, 0, 1, true,
         "Now click on the top-right corner of the panel (CLOCKWISE selection)"},
        {"clear confirmed", with({{S::left, a}, {S::clear_yes}}), 0, 0, true,
         "All panels cleared. Click CLOCKWISE to start defining new panels."},
        {"clear declined", with({{S::left, a}, {S::clear_no}}), 1, 1, true,
         "Now click on the top-right corner of the panel (CLOCKWISE selection)"},
        {"clear with no panels", {{S::clear_yes}}, 0, 0, true, "No panels to clear."},
        {"convert with three corners and no panel", {{S::left, a}, {S::left, b}, {S::left, c}, {S::convert}}, 0, 3, true,
         "Please detect panels first"},
        {"detect again discards everything", with({{S::left, a}, {S::detect}}), 0, 0, true,
         "Click on corners CLOCKWISE to detect panel: top-left, top-right, bottom-right, bottom-left. Right-click when done."},
    };
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.what);
        t.start_selection();
        for (const Step& step : seq.steps) {
            switch (step.kind) {
                case S::left: click(step.at); break;
                // The place does not matter to the outcome: a right click never adds its own
                // position as a corner. With three corners set, the third is used again.
                case S::right: click({300, 300}, Qt::RightButton); break;
                case S::reset: press("Reset Current Selection"); break;
                case S::delete_last: press("Delete Last Panel"); break;
                // The answer is queued first because the question is asked while the button press
                // is being handled.
                case S::clear_yes: t.dialogs->confirmations.push_back(true); press("Clear All Panels"); break;
                case S::clear_no: t.dialogs->confirmations.push_back(false); press("Clear All Panels"); break;
                case S::convert: t.app->convert_and_export_panels(); break;
                case S::detect: t.start_selection(); break;
            }
            // Lets the window settle after a step that may add or remove the bar, before the next
            // click is turned into a view position.
            QApplication::processEvents();
        }
        EXPECT_EQ(t.app->panels.size(), seq.panels);
        EXPECT_EQ(t.app->current_points.size(), seq.points);
        EXPECT_EQ(t.app->selection_mode, seq.selecting);
        // The bar exists exactly while selecting, so both are checked against the same column.
        EXPECT_EQ(bool(t.app->selection_frame), seq.selecting);
        EXPECT_EQ(t.status(), seq.status);
    }
    EXPECT_TRUE(same_bytes(t.app->adjusted_image, original));
}

TEST_F(Marking, RightClickAfterThreeCornersRepeatsTheThird) {
    click({60, 60});
    click({200, 60});
    click({200, 200});
    // Clicked well away from the corners, so a fourth corner at (200, 200) can only be the third
    // one repeated and not the place of this click.
    click({10, 10}, Qt::RightButton);
    ASSERT_EQ(t.app->panels.size(), 1u);
    EXPECT_EQ(t.app->panels[0].box[3], cv::Point(200, 200));
    EXPECT_FALSE(t.app->selection_frame);
    click({300, 300});
    EXPECT_TRUE(t.app->current_points.empty()) << "left clicks do nothing after finishing";
}

TEST_F(Marking, ResolutionRadiosAreBoundToTheSetting) {
    auto* bar = t.app->selection_frame.data();
    auto* crane = qobject_cast<QRadioButton*>(find_button(bar, "1920 wide (Crane)"));
    QTest::mouseClick(crane, Qt::LeftButton);
    EXPECT_EQ(t.app->resolution_setting.value(), "1920 wide");
    // Tests the binding the other way round: the setting changes in code and the radios must
    // follow. The value "auto" belongs to the button "Custom".
    t.app->resolution_setting = QStringLiteral("auto");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(find_button(bar, "Custom"))->isChecked());
    EXPECT_FALSE(crane->isChecked());
    t.app->finish_selection();
    t.start_selection();
    // Finishing removed the first bar, so the button is looked up in the new one; the pointer in
    // bar must not be used here.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(find_button(t.app->selection_frame, "Custom"))->isChecked())
        << "the setting outlives the bar";
}

TEST_F(Marking, DeletedPanelsRenumberAndHighlightDrawsOnACopy) {
    t.mark_panel(first_box);
    t.mark_panel(second_box);
    press("Delete Last Panel");
    EXPECT_EQ(t.app->panels.size(), 1u);
    EXPECT_EQ(t.app->selection_image.at<cv::Vec3b>(400, 500), original.at<cv::Vec3b>(400, 500))
        << "second outline gone from the stored drawing";
    // A clone, so that a highlight drawn straight into the stored picture would show up as a
    // difference.
    const cv::Mat before = t.app->selection_image.clone();
    t.app->highlight_panel(0);
    EXPECT_EQ(t.status(), "Panel 1 highlighted");
    // One panel is left, so 0 is the only valid index; the unchanged status shows that the call
    // was ignored.
    t.app->highlight_panel(3);
    EXPECT_EQ(t.status(), "Panel 1 highlighted") << "an index past the panels does nothing";
    EXPECT_TRUE(same_bytes(t.app->selection_image, before));
    EXPECT_TRUE(same_bytes(t.app->adjusted_image, original));
}

// A new page ends marking on the old one, whichever way it is loaded: the bar
// goes, so nothing ("Reset Current Selection" included) can show the old page.
TEST(LoadingDuringSelection, EndsSelectionAndOnlyTheNewPageIsShown) {
    // Each way of loading gets its own window, so the second run starts without anything left by
    // the first.
    for (const bool from_recent : {false, true}) {
        SCOPED_TRACE(from_recent ? "from the recent-files menu" : "through 1. Load Image");
        AppUnderTest t;
        // Measured before marking starts, while no bar takes room from the view.
        const cv::Size whole_view = t.app->view_size();
        t.load_page(gradient_page(400, 300), "700", "old.png");
        t.start_selection();
        t.mark_panel(first_box);
        // Begins a second panel, so the load meets an open corner as well as a finished panel.
        t.click_page({10, 10});
        const QString next = t.write(flat_page(300, 200, {0, 0, 255}), "next.png");
        answer_width_dialog({"700"});
        {
            StdoutCapture quiet;
            if (from_recent) {
                t.app->load_specific_image(next);
            } else {
                // Only this way asks for a file, so only here is one queued; the recent-files call
                // is handed the path.
                t.dialogs->files.push_back(next);
                t.app->load_image();
            }
        }
        QApplication::processEvents();
        // Widgets given to deleteLater may outlast processEvents when no event loop has been
        // entered, so their deletion is sent explicitly. Otherwise the old bar's buttons could
        // still be found below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(t.app->selection_mode);
        EXPECT_FALSE(t.app->selection_frame);
        EXPECT_EQ(find_button(t.root.get(), "Reset Current Selection"), nullptr) << "the bar is gone";
        EXPECT_TRUE(t.app->selection_image.empty()) << "no drawing of the old page is kept";
        EXPECT_EQ(t.app->view_size(), whole_view) << "the view has the bar's room back";
        const QImage shown = t.app->image_label->pixmap().toImage();
        // 300 x 200 at width 700 has a height of 466.67, cut to 466.
        const cv::Size fitted = fitted_size({700, 466}, whole_view);
        EXPECT_EQ(shown.size(), QSize(fitted.width, fitted.height)) << "fitted to the whole view";
        // The page was written as {0, 0, 255} in OpenCV's blue, green, red order, which is
        // QColor(255, 0, 0).
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(255, 0, 0)) << "the new page";

        // Clicks on the new page mark nothing until "3. Detect Panels".
        const QString status = t.status();
        t.click_page({100, 100});
        t.click_page({100, 100}, Qt::RightButton);
        EXPECT_EQ(t.status(), status);
        EXPECT_TRUE(t.app->panels.empty());
        t.start_selection();
        t.click_page({100, 100});
        // Exactly one corner: the one left open on the old page at (10, 10) has not been carried
        // over.
        EXPECT_EQ(t.app->current_points, (std::vector<cv::Point>{{100, 100}}));
    }
}

}  // namespace
}  // namespace quadlift::testing
