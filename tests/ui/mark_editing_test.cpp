// Correcting marks on the real window: dragging corners, deleting the panel
// under the pointer, undo and redo, "Find Panels" and "Finish Selection".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QTest>

#include <opencv2/imgproc.hpp>

#include "selection/corner_drag.h"
#include "support/pages.h"
#include "support/scripted_finder.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

using Box = std::array<cv::Point, 4>;

// White paper with three black frames 7 px thick: two side by side above a
// wide one, with their corners on the centre lines of the strokes.
const std::vector<Box> drawn_frames{
    {{{40, 40}, {330, 40}, {330, 240}, {40, 240}}},
    {{{370, 40}, {660, 40}, {660, 240}, {370, 240}}},
    {{{40, 290}, {660, 290}, {660, 490}, {40, 490}}},
};

// A stroke 7 px thick reaches 3 px to either side of its centre line, so the left side of the
// first frame at x = 40 covers x from 37 to 43. Between the two upper frames, 34 px of white
// remain.
cv::Mat framed_page() {
    cv::Mat page = flat_page(700, 525);
    for (const Box& box : drawn_frames) cv::rectangle(page, box[0], box[2], cv::Scalar(0, 0, 0), 7);
    return page;
}

// Gives each test a fresh application with the framed page loaded and selection mode on. The page
// has to be loaded first, because selection works on a loaded image.
struct Editing : ::testing::Test {
    void SetUp() override {
        t.load_page(framed_page(), "700");
        start();
    }
    // Entering selection mode again also drops the panels, points and history of the previous run.
    // Tests that loop over stories or cases call it each round and rely on that.
    void start() {
        t.start_selection();
        activate();
    }
    // Shortcuts work in the active window; a closed dialog may have left none active.
    void activate() {
        t.root->activateWindow();
        // A failed assertion here leaves only this helper; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.root.get()));
    }
    ImageLabel* label() const { return t.app->image_label; }
    // Converts a page pixel to a position in the label, which is where the mouse events are sent.
    // Rounding to whole view pixels means the way back may not give the same page pixel, so
    // expected marks in the stories go through landed().
    QPoint at(cv::Point page_pixel) const { return t.view_position_of(page_pixel); }
    // The page pixel a press at this page pixel's screen position lands on.
    cv::Point landed(cv::Point page_pixel) const { return t.app->map_to_image(at(page_pixel)); }

    void click(cv::Point p) { t.click_page(p); }
    // Press at one place, move there in a few steps with the button held, release.
    void drag_view(QPoint from, QPoint to) {
        QTest::mousePress(label(), Qt::LeftButton, {}, from);
        // Multiplying before dividing makes the fourth step end exactly at the target. QPoint
        // rounds on division, so a move of (3, 1) divided first would become (1, 0) and end at (4,
        // 0), which would spoil the tests of the drag threshold.
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(label(), from + (to - from) * step / 4);
        QTest::mouseRelease(label(), Qt::LeftButton, {}, to);
    }
    void drag(cv::Point from, cv::Point to) { drag_view(at(from), at(to)); }
    // Moves the pointer without a button held. Delete and Backspace act on the panel under the
    // pointer, so the position has to be set before the key is sent.
    void hover(cv::Point p) { QTest::mouseMove(label(), at(p)); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(t.root.get(), k, modifiers);
    }
    void press(const QString& text) {
        // The bar with the buttons exists only during selection; without this check a finished
        // selection would pass a null frame on to find_button.
        ASSERT_TRUE(t.app->selection_frame);
        QTest::mouseClick(find_button(t.app->selection_frame, text), Qt::LeftButton);
    }
    // Clicks the corners in the order of the box, the fourth click completing the panel, so at
    // most the first three stay in current_points. It expects no unfinished corners beforehand, or
    // the panel would close early.
    void mark(const Box& box) {
        for (const cv::Point p : box) click(p);
    }
    AppUnderTest t;
};

// ---------------------------------------------------------------------------
// Sequences of actions, with the marks checked after every step.

struct Act {
    // Some kinds reach the same operation by different routes: redo is Ctrl+Shift+Z and redo_y is
    // Ctrl+Y, find is the button and find_key is Ctrl+F, remove is Delete and backspace the other
    // key.
    enum Kind { click, drag, remove, backspace, undo, redo, redo_y, find, find_key, reset, delete_last, clear, right };
    Kind kind;
    // Page pixels. A click uses a, a drag goes from a to b, and the two deletions hover at a; the
    // other kinds leave both at the origin and ignore them.
    cv::Point a{}, b{};
};

// One action and the complete state expected after it, with panels in their list order and points
// in click order. Positions are the page pixels aimed at, converted by landed() before comparison.
// A null status means that the message is not checked at this step.
struct Step {
    Act act;
    std::vector<Box> panels;
    std::vector<cv::Point> points;
    const char* status;
};

// A run of steps that starts from an empty selection. Each step builds on the state left by the
// one before, so inserting or removing one changes what the later steps must expect.
struct Story {
    const char* name;
    std::vector<Step> steps;
};

// Found corners are sub-pixel centre lines rounded, so a pixel either way is allowed.
bool near(cv::Point a, cv::Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

// Whether a colour shows within two pixels of a place. Lines one or two pixels
// wide may fall a pixel either side of where the geometry puts them, and
// their edges may be blended with the page.
bool colour_near(const QImage& image, QPoint p, QColor colour) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // Positions beyond the edge are skipped, because pixelColor is not valid outside the
            // image.
            if (!image.rect().contains(p + QPoint(dx, dy))) continue;
            const QColor c = image.pixelColor(p + QPoint(dx, dy));
            // Every channel must be within 60. A blended (40, 200, 40) still counts as green,
            // differing by 40, 55 and 40, while white paper differs from green by 255 in red and
            // blue.
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                return true;
        }
    return false;
}

// Plays each story on the real window and compares panels, unfinished points and, where given, the
// status line after every single step, so a wrong undo shows at the step that caused it and not
// only at the end.
TEST_F(Editing, SequencesOfCorrectionsKeepTheMarksRight) {
    using A = Act;
    const Box p1{{{100, 100}, {250, 100}, {250, 200}, {100, 200}}};
    const Box p2{{{400, 300}, {600, 300}, {600, 450}, {400, 450}}};
    const Box p1_moved{{{100, 100}, {280, 90}, {250, 200}, {100, 200}}};
    const Box p2_moved{{{400, 300}, {600, 300}, {620, 470}, {400, 450}}};
    const cv::Point a{120, 350}, b{300, 350}, c{300, 420};
    const Box f1 = drawn_frames[0], f2 = drawn_frames[1], f3 = drawn_frames[2];
    // Only the top-right corner differs, moved from (660, 40) to (650, 60). The stories use it to
    // check that a corrected panel is still recognised as already marked when "Find Panels" runs
    // again.
    Box f2_moved = f2;
    f2_moved[1] = {650, 60};
    const Box p1_right{{{100, 100}, {250, 100}, {250, 200}, {250, 200}}};
    const char* added1 = "Panel 1 added. Click CLOCKWISE to define the next panel or click 'Finish Selection' when done.";
    const char* added2 = "Panel 2 added. Click CLOCKWISE to define the next panel or click 'Finish Selection' when done.";
    const char* found3 = "Found 3 panels. Check each outline, correct a corner if needed, then click 'Finish Selection'.";
    // Rules the table pins down: undoing a completing click brings back its three earlier corners,
    // and a new action after an undo empties the redo side. Deleting a panel renumbers those after
    // it, while undoing puts it back in its old place. "Find Panels" appends only what is not yet
    // marked, so a deleted first frame returns as the third panel, and the whole find is one undo
    // step. Unfinished corners survive finding, dragging and deleting.
    const Story stories[] = {
        {"clicks undone one by one, the completing click giving back three corners",
         {
             {{A::click, p1[0]}, {}, {p1[0]}, "Now click on the top-right corner of the panel (CLOCKWISE selection)"},
             {{A::click, p1[1]}, {}, {p1[0], p1[1]}, nullptr},
             {{A::click, p1[2]}, {}, {p1[0], p1[1], p1[2]}, nullptr},
             {{A::click, p1[3]}, {p1}, {}, added1},
             {{A::undo}, {}, {p1[0], p1[1], p1[2]}, "Undone: panel 1 added."},
             {{A::undo}, {}, {p1[0], p1[1]}, "Undone: corner click."},
             {{A::redo}, {}, {p1[0], p1[1], p1[2]}, "Redone: corner click."},
             {{A::redo_y}, {p1}, {}, "Redone: panel 1 added."},
             {{A::redo}, {p1}, {}, "Nothing to redo."},
             {{A::undo}, {}, {p1[0], p1[1], p1[2]}, nullptr},
             {{A::click, a}, {{{p1[0], p1[1], p1[2], a}}}, {}, added1},
         }},
        {"dragging corners of two panels, then undoing the drags",
         {
             {{A::click, p1[0]}, {}, {p1[0]}, nullptr},
             {{A::click, p1[1]}, {}, {p1[0], p1[1]}, nullptr},
             {{A::click, p1[2]}, {}, {p1[0], p1[1], p1[2]}, nullptr},
             {{A::click, p1[3]}, {p1}, {}, added1},
             {{A::click, p2[0]}, {p1}, {p2[0]}, nullptr},
             {{A::click, p2[1]}, {p1}, {p2[0], p2[1]}, nullptr},
             {{A::click, p2[2]}, {p1}, {p2[0], p2[1], p2[2]}, nullptr},
             {{A::click, p2[3]}, {p1, p2}, {}, added2},
             {{A::drag, p1[1], p1_moved[1]}, {p1_moved, p2}, {}, "Moved a corner of panel 1."},
             {{A::drag, p2[2], p2_moved[2]}, {p1_moved, p2_moved}, {}, "Moved a corner of panel 2."},
             {{A::click, a}, {p1_moved, p2_moved}, {a}, nullptr},
             {{A::undo}, {p1_moved, p2_moved}, {}, "Undone: corner click."},
             {{A::undo}, {p1_moved, p2}, {}, "Undone: corner moved in panel 2."},
             {{A::undo}, {p1, p2}, {}, "Undone: corner moved in panel 1."},
             {{A::redo}, {p1_moved, p2}, {}, "Redone: corner moved in panel 1."},
             {{A::click, a}, {p1_moved, p2}, {a}, nullptr},
             {{A::redo}, {p1_moved, p2}, {a}, "Nothing to redo."},
         }},
        {"deleting the panel under the pointer and the last one",
         {
             {{A::click, p1[0]}, {}, {p1[0]}, nullptr},
             {{A::click, p1[1]}, {}, {p1[0], p1[1]}, nullptr},
             {{A::click, p1[2]}, {}, {p1[0], p1[1], p1[2]}, nullptr},
             {{A::click, p1[3]}, {p1}, {}, nullptr},
             {{A::click, p2[0]}, {p1}, {p2[0]}, nullptr},
             {{A::click, p2[1]}, {p1}, {p2[0], p2[1]}, nullptr},
             {{A::click, p2[2]}, {p1}, {p2[0], p2[1], p2[2]}, nullptr},
             {{A::click, p2[3]}, {p1, p2}, {}, nullptr},
             {{A::click, a}, {p1, p2}, {a}, nullptr},
             {{A::remove, {50, 400}}, {p1, p2}, {a}, nullptr},  // outside every panel: nothing
             {{A::remove, {150, 150}}, {p2}, {a}, "Panel 1 deleted. 1 panel remaining."},
             {{A::undo}, {p1, p2}, {a}, "Undone: panel 1 deleted."},
             {{A::backspace, {500, 400}}, {p1}, {a}, "Panel 2 deleted. 1 panel remaining."},
             {{A::delete_last}, {}, {a}, "Last panel deleted. 0 panels remaining."},
             {{A::undo}, {p1}, {a}, "Undone: Delete Last Panel."},
             {{A::undo}, {p1, p2}, {a}, "Undone: panel 2 deleted."},
             {{A::redo}, {p1}, {a}, "Redone: panel 2 deleted."},
         }},
        {"reset, clear and a right click, each one step",
         {
             {{A::click, p1[0]}, {}, {p1[0]}, nullptr},
             {{A::click, p1[1]}, {}, {p1[0], p1[1]}, nullptr},
             {{A::click, p1[2]}, {}, {p1[0], p1[1], p1[2]}, nullptr},
             {{A::click, p1[3]}, {p1}, {}, nullptr},
             {{A::click, a}, {p1}, {a}, nullptr},
             {{A::click, b}, {p1}, {a, b}, nullptr},
             {{A::reset}, {p1}, {}, "Current selection reset. Click CLOCKWISE to start defining a new panel."},
             {{A::undo}, {p1}, {a, b}, "Undone: Reset Current Selection."},
             {{A::clear}, {}, {}, "All panels cleared. Click CLOCKWISE to start defining new panels."},
             {{A::undo}, {p1}, {a, b}, "Undone: Clear All Panels."},
             {{A::click, c}, {p1}, {a, b, c}, nullptr},
             {{A::right}, {p1, {{a, b, c, c}}}, {}, nullptr},
             {{A::undo}, {p1}, {a, b, c}, "Undone: panel 2 added."},
             {{A::undo}, {p1}, {a, b}, "Undone: corner click."},
         }},
        {"found panels corrected, then taken back as one step",
         {
             {{A::click, a}, {}, {a}, nullptr},
             {{A::find}, {f1, f2, f3}, {a}, found3},
             {{A::find_key}, {f1, f2, f3}, {a}, "No new panels found; 3 already marked."},
             {{A::drag, f2[1], f2_moved[1]}, {f1, f2_moved, f3}, {a}, "Moved a corner of panel 2."},
             {{A::remove, {200, 150}}, {f2_moved, f3}, {a}, "Panel 1 deleted. 2 panels remaining."},
             {{A::find}, {f2_moved, f3, f1}, {a}, "Found 1 panel. Check each outline, correct a corner if needed, "
                                                  "then click 'Finish Selection'."},
             {{A::undo}, {f2_moved, f3}, {a}, "Undone: Find Panels."},
             {{A::undo}, {f1, f2_moved, f3}, {a}, "Undone: panel 1 deleted."},
             {{A::undo}, {f1, f2, f3}, {a}, "Undone: corner moved in panel 2."},
             {{A::undo}, {}, {a}, "Undone: Find Panels."},
             {{A::undo}, {}, {}, "Undone: corner click."},
             {{A::undo}, {}, {}, "Nothing to undo."},
             {{A::redo}, {}, {a}, "Redone: corner click."},
             {{A::redo}, {f1, f2, f3}, {a}, "Redone: Find Panels."},
         }},
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.name);
        start();
        int n = 0;
        for (const Step& step : story.steps) {
            // Steps are counted from 1 within each story, so a failure names the row of the table
            // by its position.
            SCOPED_TRACE(::testing::Message() << "step " << ++n);
            const Act& act = step.act;
            switch (act.kind) {
                case A::click: click(act.a); break;
                case A::drag: drag(act.a, act.b); break;
                case A::remove: hover(act.a); key(Qt::Key_Delete); break;
                case A::backspace: hover(act.a); key(Qt::Key_Backspace); break;
                case A::undo: key(Qt::Key_Z, Qt::ControlModifier); break;
                case A::redo: key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); break;
                case A::redo_y: key(Qt::Key_Y, Qt::ControlModifier); break;
                case A::find: press("Find Panels"); break;
                case A::find_key: key(Qt::Key_F, Qt::ControlModifier); break;
                case A::reset: press("Reset Current Selection"); break;
                case A::delete_last: press("Delete Last Panel"); break;
                // The answer is queued before the press, since the confirmation is asked for while
                // the click is being handled.
                case A::clear: t.dialogs->confirmations.push_back(true); press("Clear All Panels"); break;
                // The place of a right click is not recorded as a corner. With a, b and c pending
                // it closes the panel as a, b, c, c, repeating the last point.
                case A::right: t.click_page({10, 10}, Qt::RightButton); break;
            }
            // Lets pending events run before the state is read.
            QApplication::processEvents();
            const Panels& panels = t.app->panels;
            // The loops index both lists together, so the sizes must agree first; otherwise the
            // test stops here.
            ASSERT_EQ(panels.size(), step.panels.size());
            for (std::size_t i = 0; i < panels.size(); ++i)
                for (std::size_t k = 0; k < 4; ++k)
                    EXPECT_PRED2(near, panels[i].box[k], landed(step.panels[i][k])) << "panel " << i + 1 << " corner " << k;
            ASSERT_EQ(t.app->current_points.size(), step.points.size());
            // Clicked points are compared exactly, without the one-pixel allowance given to
            // panels, whose corners may come from the finder.
            for (std::size_t k = 0; k < step.points.size(); ++k)
                EXPECT_EQ(t.app->current_points[k], landed(step.points[k]));
            if (step.status) EXPECT_EQ(t.status(), step.status);
        }
    }
}

// ---------------------------------------------------------------------------
// Drag or click: how far the pointer went, and which corner it took.

TEST_F(Editing, MovingMoreThanThreePixelsDragsOtherwiseItIsAClickWhereThePressWas) {
    // Presses near the bottom-right corner of a single panel and moves by varying amounts. The
    // distance is the straight-line length: (2, 2) is about 2.83 and stays a click, (3, 1) is
    // about 3.16 and drags, although both add up to 4 along the axes. Exactly 3 is still a click.
    const Box box{{{100, 100}, {300, 100}, {300, 250}, {100, 250}}};
    struct Case {
        QPoint press_offset;  // from the corner's screen position
        QPoint move;          // then moved by this much before release
        bool drags;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, false},   {{5, -4}, {0, 0}, false}, {{0, 0}, {3, 0}, false},
        {{0, 0}, {2, 2}, false},   {{2, 0}, {0, -3}, false}, {{0, 0}, {3, 1}, true},
        {{0, 0}, {0, 4}, true},    {{-5, 5}, {-30, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press +" << c.press_offset.x() << "," << c.press_offset.y() << " move "
                                          << c.move.x() << "," << c.move.y());
        // Drops the panel and any point of the previous case, so panels[0] below is the box marked
        // in this round.
        start();
        mark(box);
        const QPoint down = at(box[2]) + c.press_offset;
        drag_view(down, down + c.move);
        if (c.drags) {
            // The corner goes to where the pointer is released and does not keep the offset of the
            // grab. In the last case the press is (-5, 5) off the corner and the move (-30, 20),
            // so the corner ends (-35, 25) from its old screen position.
            EXPECT_EQ(t.app->panels[0].box[2], t.app->map_to_image(down + c.move));
            EXPECT_TRUE(t.app->current_points.empty());
            EXPECT_EQ(t.status(), "Moved a corner of panel 1.");
        } else {
            EXPECT_EQ(t.app->panels[0].box, box);
            ASSERT_EQ(t.app->current_points.size(), 1u);
            EXPECT_EQ(t.app->current_points[0], t.app->map_to_image(down)) << "recorded where the button went down";
        }
    }
}

// Choosing the wrong corner would silently change a neighbouring panel, so each drag also checks
// that the competing corner has stayed where it was.
TEST_F(Editing, NearestCornerWinsAndOnATieTheLaterPanel) {
    // Two panels with corners 4 pixels apart, and a third sharing a corner with the second.
    const Box left{{{100, 100}, {300, 100}, {300, 250}, {100, 250}}};
    const Box right{{{304, 100}, {500, 100}, {500, 250}, {304, 250}}};
    const Box below{{{304, 250}, {500, 250}, {500, 400}, {304, 400}}};
    // Some of these corners lie within reach of ones already marked. They are still recorded as
    // clicks, because the pointer does not move between press and release.
    mark(left);
    mark(right);
    mark(below);
    // The press is 1 page pixel from the left panel's corner at x = 300 and 3 from the right
    // panel's at x = 304, so distance decides before panel order does.
    drag_view(at({301, 100}), at({290, 80}));
    EXPECT_EQ(t.app->panels[0].box[1], cv::Point(290, 80)) << "the nearer corner, of the earlier panel";
    EXPECT_EQ(t.app->panels[1].box[0], cv::Point(304, 100));
    // This pixel is the fourth corner of the second panel and the first corner of the third, both
    // at distance 0, so the order of the panels decides.
    drag_view(at({304, 250}), at({310, 270}));
    EXPECT_EQ(t.app->panels[2].box[0], cv::Point(310, 270)) << "the same corner twice: the later panel";
    EXPECT_EQ(t.app->panels[1].box[3], cv::Point(304, 250));
    EXPECT_EQ(t.status(), "Moved a corner of panel 3.");
    // Out of reach: more than 8 logical pixels from every corner is a plain click.
    QTest::mousePress(label(), Qt::LeftButton, {}, at({100, 100}) + QPoint(9, 0));
    // Checked between press and release. A press within reach has to wait to see whether it
    // becomes a drag, but here there is nothing to grab, so the point is recorded immediately.
    EXPECT_EQ(t.app->current_points.size(), 1u) << "a press out of reach clicks at once";
    QTest::mouseRelease(label(), Qt::LeftButton, {}, at({100, 100}) + QPoint(40, 0));
    EXPECT_EQ(t.app->panels[0].box[0], cv::Point(100, 100));
}

// Follows one drag from hover to release, looking at cursor, overlay widget, marks and drawn
// pixels at each stage. The release happens outside the label to show that the landing place is
// limited to the page.
TEST_F(Editing, DragLandsOnTheClampedPixelAndShowsItsOutlineOnTheWay) {
    const Box box{{{100, 100}, {300, 100}, {300, 250}, {100, 250}}};
    mark(box);
    QTest::mouseMove(label(), at(box[3]));
    EXPECT_EQ(label()->cursor().shape(), Qt::OpenHandCursor) << "a grab cursor over a draggable corner";
    QTest::mouseMove(label(), at({200, 180}));
    EXPECT_EQ(label()->cursor().shape(), Qt::ArrowCursor);

    const QPoint down = at(box[3]);
    QTest::mousePress(label(), Qt::LeftButton, {}, down);
    // This first move is about 28 view pixels long, well over the threshold, so the drag has begun
    // before the pointer leaves the picture.
    QTest::mouseMove(label(), down + QPoint(-20, 20));
    const QPoint beyond(-30, label()->height() + 30);  // past the picture's lower left corner
    QTest::mouseMove(label(), beyond);
    auto* outline = label()->findChild<QWidget*>("drag_outline");
    ASSERT_TRUE(outline) << "the outline follows the pointer";
    EXPECT_EQ(label()->cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(t.app->panels[0].box, box) << "the marks change on release only";
    const QImage shown = label()->grab().toImage();
    // The page is 700 by 525, so its lower left pixel is (0, 524); that is where a pointer beyond
    // both edges must land.
    const QPointF landing = t.app->map_to_view(cv::Point2d(0, 524));
    EXPECT_TRUE(colour_near(shown, landing.toPoint() + QPoint(2, -2), QColor(255, 0, 0))) << "dot at the landing place";
    // One of the two moving sides runs from the fixed corner (300, 250) to the landing place. Its
    // middle is far from the old outline, so blue there comes from the overlay.
    const QPointF mid = (t.app->map_to_view(cv::Point2d(box[2])) + landing) / 2;
    EXPECT_TRUE(colour_near(shown, mid.toPoint(), QColor(0, 0, 255))) << "moving side drawn";
    // Middle of the old bottom side, which ran from (300, 250) to (100, 250). It is sampled again
    // after the release to show that this side has gone.
    const QPointF old_mid = t.app->map_to_view(cv::Point2d(200, 250));
    EXPECT_TRUE(colour_near(shown, old_mid.toPoint(), QColor(0, 255, 0))) << "the old outline stays until release";

    QTest::mouseRelease(label(), Qt::LeftButton, {}, beyond);
    EXPECT_EQ(t.app->panels[0].box[3], cv::Point(0, 524)) << "clamped to the page as clicks are";
    // Looked up straight after the release with no event processing in between, so the overlay has
    // to be gone by then and not merely scheduled for deletion.
    EXPECT_FALSE(label()->findChild<QWidget*>("drag_outline"));
    const QImage after = label()->grab().toImage();
    // (50, 312) is the middle of the new left side, from (0, 524) to (100, 100).
    EXPECT_TRUE(colour_near(after, t.app->map_to_view({50, 312}).toPoint(), QColor(0, 255, 0)))
        << "outline drawn where it went";
    // The new bottom side passes x = 200 at about y = 341, too far away to be mistaken for the old
    // one at y = 250.
    EXPECT_FALSE(colour_near(after, old_mid.toPoint(), QColor(0, 255, 0))) << "old side gone";
}

// ---------------------------------------------------------------------------
// Finishing, finding, and when the history starts again.

TEST_F(Editing, FinishSelectionButtonDoesWhatTheRightClickDoes) {
    click({60, 60});
    click({200, 60});
    click({200, 200});
    EXPECT_LE(t.root->width(), 1200) << "the bar fits the window's width";
    press("Finish Selection");
    QApplication::processEvents();
    ASSERT_EQ(t.app->panels.size(), 1u);
    EXPECT_EQ(t.app->panels[0].box[3], cv::Point(200, 200));
    EXPECT_FALSE(t.app->selection_mode);
    EXPECT_FALSE(t.app->selection_frame);
    EXPECT_EQ(t.status(),
              "Selection complete. 1 panels defined with 1080 tall resolution. Click 'Convert & Export' to process.");
}

TEST_F(Editing, FoundPanelsAreDrawnAndNumberedAsClickedOnes) {
    // This corner lies outside all three frames and outside the areas searched for numbers, so its
    // red mark cannot be counted as part of a number.
    click({20, 510});
    QTest::keyClick(t.root.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(t.app->panels.size(), 3u);
    const QImage shown = label()->grab().toImage();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Box& frame = drawn_frames[i];
        // The frame is black along its top side, so green at this place can only come from the
        // drawn outline.
        const QPoint top_middle = t.app->map_to_view(cv::Point2d(frame[0] + frame[1]) / 2).toPoint();
        EXPECT_TRUE(colour_near(shown, top_middle, QColor(0, 255, 0))) << "green outline on the frame";
        // A red number near the first corner, inside the panel or above it.
        const QRect number_area = QRectF(t.app->map_to_view(cv::Point2d(frame[0] - cv::Point(0, 60))),
                                         t.app->map_to_view(cv::Point2d(frame[0] + cv::Point(140, 100))))
                                      .toRect() &
                                  shown.rect();
        // The area is clipped to the picture because the upper frames start at y = 40 and the
        // search begins 60 above. The page has no red of its own, so what is counted was drawn on
        // it.
        int red = 0;
        for (int y = number_area.top(); y <= number_area.bottom(); ++y)
            for (int x = number_area.left(); x <= number_area.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        EXPECT_GT(red, 50) << "red number beside the first corner";
    }
    EXPECT_TRUE(colour_near(shown, at({20, 510}), QColor(255, 0, 0))) << "the unfinished corner still shown";
}

// Uses a blank page in place of the framed one, so the finder has nothing to report and must leave
// the existing click and the history as they were.
TEST_F(Editing, FindWorksOnlyInSelectionModeAndSaysWhenThereIsNothing) {
    t.load_page(flat_page(700, 525), "700", "blank.png");
    start();
    click({50, 50});
    press("Find Panels");
    EXPECT_EQ(t.status(), "No panels found. Mark them by clicking their corners.");
    EXPECT_TRUE(t.app->panels.empty());
    EXPECT_EQ(t.app->current_points.size(), 1u);
    // The click is the last real step, so one undo must name it; had the empty find been stored,
    // this undo would name the find instead.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.status(), "Undone: corner click.") << "a find that adds nothing is no step";
    t.app->finish_selection();
    // Set after finishing, which writes a message of its own. Any reaction to the shortcut that
    // touched the status line would overwrite this text.
    t.app->status_var = QStringLiteral("unchanged");
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(t.status(), "unchanged") << "Ctrl+F only in selection mode";
}

// A page enlarged to its working width is found at the size it was decoded,
// since enlarging blurs faint frames; its outlines come back in working pixels.
TEST_F(Editing, FindLooksAtAnEnlargedPageAtItsDecodedSize) {
    cv::Size seen;
    ScriptedFinder finder{[&](const cv::Mat& page) {
        seen = page.size();
        PanelFindings found;
        found.panels = {Quad{cv::Point2f(10, 10), {109, 10}, {109, 59}, {10, 59}}};
        found.confidence = {1.0};
        return found;
    }};
    t.load_page(flat_page(350, 263), "700", "small.png");
    start();
    press("Find Panels");
    EXPECT_EQ(seen, cv::Size(350, 263));
    ASSERT_EQ(t.app->panels.size(), 1u);
    const cv::Point doubled[] = {{20, 20}, {218, 20}, {218, 118}, {20, 118}};
    for (int k = 0; k < 4; ++k) EXPECT_LE(cv::norm(t.app->panels[0].box[k] - doubled[k]), 1.5) << "corner " << k;
    // At its own size the page is found as it is.
    t.load_page(flat_page(700, 525), "700", "full.png");
    start();
    press("Find Panels");
    EXPECT_EQ(seen, cv::Size(700, 525));
}

// Each section first leaves something to undo, then enters selection, loads a page or clears the
// image, and expects both directions of the history to be empty. Without this, an undo could bring
// back marks that belong to another page.
TEST_F(Editing, HistoryStartsEmptyOnEnteringSelectionAndOnEachPage) {
    const auto nothing_left = [&](const char* after) {
        SCOPED_TRACE(after);
        activate();
        // Undo is tried before redo. If a step had survived, the undo would report it and also
        // fill the redo side, so both checks would fail.
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.status(), "Nothing to undo.");
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(t.status(), "Nothing to redo.");
    };
    nothing_left("entering");
    mark({{{100, 100}, {300, 100}, {300, 250}, {100, 250}}});
    start();
    nothing_left("entering again");
    click({50, 50});
    t.load_page(gradient_page(300, 200), "700", "next.png");
    nothing_left("loading");
    start();
    click({50, 50});
    // The shortcuts are tried afterwards with no image loaded, and still have to answer on the
    // status line.
    t.app->clear_image();
    nothing_left("clearing");
}

}  // namespace
}  // namespace quadlift::testing
