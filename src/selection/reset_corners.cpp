/*
 * Drops the unfinished corners and can bring them back: they are copied at construction, before
 * the push runs redo() and clears them.
 */
#include "selection/reset_corners.h"

#include "app/quadlift.h"

namespace quadlift {

ResetCorners::ResetCorners(Quadlift& app)
    : MarkCommand(app, QStringLiteral("Reset Current Selection")), corners_(app.current_points) {}

void ResetCorners::redo() {
    app_.current_points.clear();
    app_.show_current_selection();
}

void ResetCorners::undo() {
    app_.current_points = corners_;
    app_.show_current_selection();
}

}  // namespace quadlift
