// Outlines the finder is unsure of: dashed in orange in the window until the
// user touches them, and named in the storyboard's page list until the page is
// checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <opencv2/imgproc.hpp>

#include "cli/storyboard_pages.h"
#include "pages/storyboard_flow.h"
#include "support/pages.h"
#include "support/scripted_finder.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

using Box = std::array<cv::Point, 4>;

// Three black frames 7 px thick on white paper, their corners on the strokes' centre lines.
const Box frames[] = {
    {{{40, 40}, {330, 40}, {330, 240}, {40, 240}}},
    {{{370, 40}, {660, 40}, {660, 240}, {370, 240}}},
    {{{40, 290}, {660, 290}, {660, 490}, {40, 490}}},
};

// The page is 700 pixels wide and the fixture loads it at width 700, so the working page has the
// same scale and the coordinates in `frames` can be used on it unchanged.
cv::Mat three_frames() {
    cv::Mat page = flat_page(700, 525);
    for (const Box& box : frames) cv::rectangle(page, box[0], box[2], cv::Scalar(0, 0, 0), 7);
    return page;
}

// Not the pink edge of a red number on white.
bool is_orange(QColor c) { return c.red() > 200 && c.green() > 90 && c.green() < 190 && c.blue() < 60; }
// Green needs red below 100 and orange needs it above 200, so no pixel can count as both.
bool is_green(QColor c) { return c.green() > 200 && c.red() < 100 && c.blue() < 100; }

int orange_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += is_orange(image.pixelColor(x, y));
    return count;
}

// `other` takes whatever is neither clearly one nor the other, such as a side that is partly green
// and partly orange, so a mixed drawing fails the comparison.
enum class Drawn { dashed_orange, solid_green, other };

// GoogleTest prints values through this operator, so a failed comparison names the styles instead
// of showing raw numbers.
std::ostream& operator<<(std::ostream& out, Drawn drawn) {
    return out << (drawn == Drawn::dashed_orange ? "dashed orange" : drawn == Drawn::solid_green ? "solid green" : "other");
}

// How the top side of a panel shows on screen, from past the middle (and past
// its number, which crosses it) to the end: in every column, a few pixels
// either side of the side.
Drawn top_side(const Quadlift& app, const QImage& shown, const Box& box) {
    // For the first frame, whose top side runs from x = 40 to 330, this starts at about 199, past
    // the middle at 185. The end at 322 stays clear of the corner, where the right side joins.
    const QPointF from = app.map_to_view(cv::Point2d(box[0] + (box[1] - box[0]) * 11 / 20));
    const QPointF to = app.map_to_view(cv::Point2d(box[1] - cv::Point(8, 0)));
    int columns = 0, green = 0, orange = 0, dashes = 0;
    bool before = false;
    for (int x = qRound(from.x()); x < qRound(to.x()); ++x, ++columns) {
        bool seen_green = false, seen_orange = false;
        for (int y = qRound(from.y()) - 3; y <= qRound(from.y()) + 3; ++y) {
            seen_green = seen_green || is_green(shown.pixelColor(x, y));
            seen_orange = seen_orange || is_orange(shown.pixelColor(x, y));
        }
        green += seen_green;
        orange += seen_orange;
        // A dash is counted at its first orange column, the one that follows a column without
        // orange. Columns such as "orange, orange, gap, orange" give two dashes and three orange
        // columns.
        dashes += seen_orange && !before;
        before = seen_orange;
    }
    if (green == columns && orange == 0) return Drawn::solid_green;
    // Dashes must fill more than half of the columns and still leave more than ten as gaps. With
    // 123 columns that means 62 to 112 orange ones, in three or more runs.
    if (green == 0 && dashes >= 3 && orange > columns / 2 && orange < columns - 10) return Drawn::dashed_orange;
    return Drawn::other;
}

struct UnsureOutlines : ::testing::Test {
    void SetUp() override {
        t.load_page(three_frames(), "700");
        t.start_selection();
        t.root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.root.get()));
    }
    void press(const QString& text) {
        ASSERT_TRUE(t.app->selection_frame);
        QTest::mouseClick(find_button(t.app->selection_frame, text), Qt::LeftButton);
        // Lets queued work, such as a repaint, run before the test looks at the result.
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(t.root.get(), k, modifiers);
        QApplication::processEvents();
    }
    std::vector<bool> flags() const {
        std::vector<bool> unsure;
        for (const Panel& panel : t.app->panels) unsure.push_back(panel.unsure);
        return unsure;
    }
    // How each panel's top side shows now.
    std::vector<Drawn> drawn() const {
        // One picture serves all three sides, so they show the same moment. The sides are looked
        // for where `frames` has them, not where the panels are, so a test that moves a top side
        // cannot use this.
        const QImage shown = t.app->image_label->grab().toImage();
        std::vector<Drawn> sides;
        for (const Box& box : frames) sides.push_back(top_side(*t.app, shown, box));
        return sides;
    }

    // Outlives the window, which finds with it.
    ScriptedFinder finder{doubting_finder({0, 2})};
    AppUnderTest t;
};

TEST_F(UnsureOutlines, StatusCountsTheUnsureOutlinesAdded) {
    struct Case {
        std::vector<int> unsure;
        bool mark_second_first;  // by hand, so that finding does not add it
        const char* status;
    };
    const Case cases[] = {
        {{1}, false, "Found 3 panels, 1 unsure: check the dashed outline."},
        {{0, 2}, false, "Found 3 panels, 2 unsure: check the dashed outlines."},
        {{}, false, "Found 3 panels. Check each outline, correct a corner if needed, then click 'Finish Selection'."},
        {{1}, true, "Found 2 panels. Check each outline, correct a corner if needed, then click 'Finish Selection'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Takes the place of the finder the fixture set up, for this case only; the next case sets
        // its own.
        window_finder() = doubting_finder(c.unsure);
        // Each case has to begin without the panels of the one before, because finding does not
        // add an outline that is already marked and the counts would come out too low.
        t.start_selection();
        // The panel marked by hand is the very one the finder doubts. Its outline is not added, so
        // it counts neither as found nor as unsure: 3 - 1 = 2, with no doubt mentioned.
        if (c.mark_second_first) t.mark_panel(frames[1]);
        press("Find Panels");
        EXPECT_EQ(t.status(), c.status);
    }
}

TEST_F(UnsureOutlines, DashedUntilACornerMovesOrTheSelectionIsFinishedAndUndoKeepsFlagsWithTheirPanels) {
    using D = Drawn;
    press("Find Panels");
    ASSERT_EQ(t.app->panels.size(), 3u);
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(drawn(), (std::vector<D>{D::dashed_orange, D::solid_green, D::dashed_orange}));

    // The bottom-right corner of the first panel, so that its top side stays where it was.
    const QPoint corner = t.view_position_of(frames[0][2]);
    // The press takes hold of the corner, the two moves drag it, and the release leaves it 8 view
    // pixels further right and down.
    QTest::mousePress(t.app->image_label.data(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(t.app->image_label.data(), corner + QPoint(4, 4));
    QTest::mouseMove(t.app->image_label.data(), corner + QPoint(8, 8));
    QTest::mouseRelease(t.app->image_label.data(), Qt::LeftButton, {}, corner + QPoint(8, 8));
    QApplication::processEvents();
    EXPECT_EQ(t.status(), "Moved a corner of panel 1.");
    // Touching one panel settles only that one; the third keeps its doubt.
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(drawn(), (std::vector<D>{D::solid_green, D::solid_green, D::dashed_orange}));

    key(Qt::Key_Z, Qt::ControlModifier);
    // The flag has to come back along with the corner, so an undo step must restore the flags as
    // well as the positions.
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true})) << "the move undone";
    EXPECT_EQ(drawn()[0], D::dashed_orange);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true})) << "the move redone";
    // The move has just been redone, so two undos are needed: the first takes back the move, the
    // second the find.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(t.app->panels.empty()) << "the find undone";
    EXPECT_EQ(orange_pixels(t.app->image_label->grab().toImage()), 0);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // A single redo brings back the find but not the move, so the first panel is unsure once more.
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true})) << "the find redone: unsure again";
    EXPECT_EQ(drawn(), (std::vector<D>{D::dashed_orange, D::solid_green, D::dashed_orange}));

    press("Finish Selection");
    EXPECT_FALSE(t.app->selection_mode);
    // Finishing clears every flag, even on outlines nobody touched. The panels themselves stay,
    // now drawn in solid green.
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(drawn(), (std::vector<D>{D::solid_green, D::solid_green, D::solid_green}));
    EXPECT_EQ(orange_pixels(t.app->image_label->grab().toImage()), 0);
}

// Finding on a sanitized build takes many times longer.
constexpr int patience_ms = 120000;

TEST(UnsureStoryboard, PageListNamesTheDoubtsUntilThePageIsChecked) {
    // Unsure of the second panel of the page of four, which may miss one too.
    ScriptedFinder finder{[](const cv::Mat& page) {
        // The real finder does the work, and the doubts are added only where it finds four panels.
        // The page with one panel keeps the finder's own result.
        PanelFindings findings = find_panels_with_confidence(page);
        if (findings.panels.size() == 4) {
            findings.unsure = {1};
            findings.may_miss = true;
        }
        return findings;
    }};
    AppUnderTest t;
    const QStringList pages{write_page(storyboard_page(2, 2).image, t.path("page01.png")),
                            write_page(storyboard_page(1, 1).image, t.path("page02.png"))};
    {
        StdoutCapture quiet;
        t.dialogs->file_lists.push_back(pages);
        answer_width_dialog({QStringLiteral("1200")});
        t.app->load_image();
    }
    const StoryboardFlow& story = t.app->storyboard();
    const auto found = [&] {
        // That no page is being worked on says nothing about whether all have been, so both pages
        // must also be done. The shown page must be ready as well, because its panels are read
        // from the window.
        return story.page_ready() && story.model().finding_page() < 0 &&
               story.model().page(0).search == Search::done && story.model().page(1).search == Search::done;
    };
    ASSERT_TRUE(QTest::qWaitFor(found, patience_ms));
    auto* list = t.root->findChild<QListWidget*>("page_list");
    ASSERT_TRUE(list);
    const auto item = [&](int i) { return list->item(i)->text(); };
    const auto name = [&](int i) { return list->item(i)->data(Qt::AccessibleTextRole).toString(); };

    // The doubts follow the state in a fixed order, the unsure count first. The spoken name has
    // the same parts, joined by commas.
    EXPECT_EQ(item(0), "page01.png\n4 panels · not checked · 1 unsure · may miss a panel");
    EXPECT_EQ(name(0), "Page 1 of 2, page01.png, 4 panels, not checked, 1 unsure, may miss a panel");
    // A page without doubts gets no addition, and a single panel is written in the singular.
    EXPECT_EQ(item(1), "page02.png\n1 panel · not checked");
    ASSERT_EQ(t.app->panels.size(), 4u);
    EXPECT_TRUE(t.app->panels[1].unsure);
    EXPECT_GT(orange_pixels(t.app->image_label->grab().toImage()), 100) << "the shown page draws it dashed";

    // Checking the page removes both remarks from its row, the possible missed panel too, and
    // moves on to the second page.
    t.app->finish_selection();
    EXPECT_EQ(item(0), "page01.png\n4 panels · checked");
    EXPECT_EQ(name(0), "Page 1 of 2, page01.png, 4 panels, checked");
    EXPECT_EQ(story.model().shown(), 1);
    // The second page is shown now, so this reads what was stored for the first one. The loop
    // further down checks that the window gets the same back when the page returns.
    for (const Panel& panel : story.model().page(0).panels) EXPECT_FALSE(panel.unsure);

    t.app->storyboard().show_page(0);
    // Showing a page does not mean it is ready. Before this wait ends, the window may not hold the
    // first page's panels yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return story.page_ready(); }, patience_ms));
    for (const Panel& panel : t.app->panels) EXPECT_FALSE(panel.unsure);
    EXPECT_EQ(orange_pixels(t.app->image_label->grab().toImage()), 0);
    EXPECT_EQ(item(0), "page01.png\n4 panels · checked");
}

}  // namespace
}  // namespace quadlift::testing
