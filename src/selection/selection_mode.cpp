/*
 * Enters selection mode, turns clicks into corners and panels, and leaves the mode again.
 * detect_panels() starts a single image with empty marks, while mark_shown_page() opens a
 * storyboard's page and keeps its panels. Left presses go through corner_drag_; on_click()
 * collects three corners and makes a panel with the fourth. The edits are commands pushed on
 * mark_history, which runs them at once, so code after a push sees the changed marks. Finishing
 * closes the mode for a single image and is handed to story_ for a storyboard.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QThread>

#include "app/quadlift.h"
#include "pages/storyboard_flow.h"
#include "selection/add_corner.h"
#include "selection/clear_panels.h"
#include "selection/complete_panel.h"
#include "selection/corner_drag.h"
#include "selection/delete_panel.h"
#include "selection/reset_corners.h"
#include "shapes/unsure_panels.h"
#include "view/image_label.h"

namespace quadlift {

namespace {

// Indexed by the number of corners already placed, which gives the name of the next one.
const char* const corner_names[] = {"top-left", "top-right", "bottom-right", "bottom-left"};

// The sleep blocks the thread, so events that arrive meanwhile are handled together afterwards.
void pause_then_process_events(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    QCoreApplication::processEvents();
}

}  // namespace

void Quadlift::detect_panels() {
    if (story_->refuse_while_preparing()) return;
    if (adjusted_image.empty()) {
        set_status(QStringLiteral("Please load and adjust an image first"));
        return;
    }
    if (story_->active()) {
        // A storyboard's page is always being marked: its panels stay.
        mark_shown_page();
        set_status(QStringLiteral("This page is already being marked; its panels stay. 'Clear All Panels' "
                                  "starts it over."));
        return;
    }
    // Off until the end of the preparation, because the pauses below process events.
    selection_mode = false;
    unbind_marking_pointer();
    destroy_selection_bar();
    panels.clear();
    current_points.clear();
    // The commands refer to panels by index, and those indexes mean nothing once the panels are
    // cleared.
    mark_history->clear();

    reset_view(false);
    show_selection_of_page();
    set_status(QStringLiteral("Preparing panel detection mode..."));
    // Shows the message before the pauses hold up the thread.
    flush_redraws();

    add_selection_controls();
    pause_then_process_events(selection_pause_ms[0]);
    // The bar has made the view smaller: fit the page again.
    display_image(selection_image);
    flush_redraws();
    pause_then_process_events(selection_pause_ms[1]);

    // The bar's buttons are there during the pauses, but a search started then finds the mode off
    // and returns.
    selection_mode = true;
    bind_marking_pointer();
    image_label->on_right_press = [this](QPoint) { finish_selection(); };
    set_status(QStringLiteral("Click on corners CLOCKWISE to detect panel: top-left, top-right, "
                              "bottom-right, bottom-left. Right-click when done."));
}

void Quadlift::mark_shown_page() {
    corner_drag_->cancel();
    if (!selection_frame) {
        add_selection_controls();
        main_area->layout()->activate();  // the view gives the bar its room before the page is fitted
    }
    selection_mode = true;
    bind_marking_pointer();
    image_label->on_right_press = [this](QPoint) { finish_selection(); };
    show_marks(added_look);
}

void Quadlift::bind_marking_pointer() {
    image_label->on_left_press = [this](QPoint at) { corner_drag_->press(at); };
    corner_drag_->watch(image_label);
}

// Also runs before a view exists, hence the check; the drag stops watching in either case.
void Quadlift::unbind_marking_pointer() {
    corner_drag_->watch(nullptr);
    if (image_label) image_label->on_left_press = nullptr;
}

void Quadlift::on_click(QPoint event) {
    if (!selection_mode) return;
    const cv::Point corner = map_to_image(event);
    // The fourth corner is not stored as an unfinished one: it goes straight into the panel, so
    // one undo takes back the click and the panel together.
    if (current_points.size() == 3) {
        add_panel_with(corner);
        return;
    }
    // The push adds the corner before the name is looked up: after the first click the size is 1
    // and the message asks for "top-right".
    mark_history->push(new AddCorner(*this, corner));
    set_status(QStringLiteral("Now click on the %1 corner of the panel (CLOCKWISE selection)")
                   .arg(QLatin1String(corner_names[current_points.size()])));
}

// The three unfinished corners and this one become a panel, as one step.
void Quadlift::add_panel_with(cv::Point last_corner) {
    mark_history->push(new CompletePanel(*this, current_points, last_corner));
    set_status(QStringLiteral("Panel %1 added. Click CLOCKWISE to define the next panel or click "
                              "'Finish Selection' when done.")
                   .arg(panels.size()));
}

// Takes the fourth corner out of the list first, because add_panel_with() expects three there and
// the last one apart.
void Quadlift::add_panel() {
    if (current_points.size() < 4) return;
    const cv::Point last_corner = current_points[3];
    current_points.resize(3);
    add_panel_with(last_corner);
}

// With three corners placed, the third also serves as the fourth; with fewer, no panel is made.
void Quadlift::complete_panel() {
    if (current_points.size() < 3) return;
    add_panel_with(current_points.back());
}

void Quadlift::reset_selection() {
    corner_drag_->cancel();
    // Without unfinished corners there is nothing to undo, so the page is redrawn and no step is
    // added.
    if (current_points.empty())
        display_image(selection_image);
    else
        mark_history->push(new ResetCorners(*this));
    set_status(QStringLiteral("Current selection reset. Click CLOCKWISE to start defining a new panel."));
}

void Quadlift::delete_last_panel() {
    if (panels.empty()) return;
    corner_drag_->cancel();
    // The index is worked out before the push, the count in the message after it: of 5 panels,
    // index 4 goes and 4 remain.
    mark_history->push(new DeletePanel(*this, panels.size() - 1, QStringLiteral("Delete Last Panel")));
    set_status(QStringLiteral("Last panel deleted. %1 panels remaining.").arg(panels.size()));
}

void Quadlift::clear_all_panels() {
    if (panels.empty()) {
        set_status(QStringLiteral("No panels to clear."));
        return;
    }
    // Asked before anything is touched, so a no leaves the marks and the history as they were.
    if (!dialogs_->ask_yes_no(root, QStringLiteral("Clear All Panels"),
                              QStringLiteral("Are you sure you want to clear all panels?")))
        return;
    corner_drag_->cancel();
    mark_history->push(new ClearPanels(*this));
    set_status(QStringLiteral("All panels cleared. Click CLOCKWISE to start defining new panels."));
}

// Closes the mode without touching the panels, which finish_selection() still counts afterwards.
void Quadlift::leave_selection_mode() {
    selection_mode = false;
    if (magnifier) magnifier->hide();
    unbind_marking_pointer();
    destroy_selection_bar();
}

void Quadlift::finish_selection() {
    // A storyboard decides for itself what follows a finished page, so none of the steps below run
    // for it.
    if (story_->active()) {
        story_->finish_page();
        return;
    }
    if (!current_points.empty()) complete_panel();
    // Accepting the page answers every doubt the finder had.
    if (clear_unsure(panels)) show_marks(added_look);
    leave_selection_mode();
    if (!panels.empty())
        set_status(QStringLiteral("Selection complete. %1 panels defined with %2 resolution. Click "
                                  "'Convert & Export' to process.")
                       .arg(panels.size())
                       .arg(resolution_setting.value()));
    else
        set_status(QStringLiteral("No panels were defined. Click 'Detect Panels' to try again."));
}

}  // namespace quadlift
