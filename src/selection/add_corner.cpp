/*
 * Applies a corner click by appending its point to the window's unfinished corners, and undoes it
 * by dropping the last one.
 */
#include "selection/add_corner.h"

#include "app/quadlift.h"

namespace quadlift {

AddCorner::AddCorner(Quadlift& app, cv::Point corner)
    : MarkCommand(app, QStringLiteral("corner click")), corner_(corner) {}

void AddCorner::redo() {
    app_.current_points.push_back(corner_);
    app_.show_current_selection();
}

void AddCorner::undo() {
    // Relies on later marks being undone first, so that this corner is last again.
    app_.current_points.pop_back();
    app_.show_current_selection();
}

}  // namespace quadlift
