/*
 * Empties the window's panels and unfinished corners, and restores both from copies taken in the
 * constructor, so the command must be built before anything is cleared.
 */
#include "selection/clear_panels.h"

#include "app/quadlift.h"

namespace quadlift {

ClearPanels::ClearPanels(Quadlift& app)
    : MarkCommand(app, QStringLiteral("Clear All Panels")), panels_(app.panels), corners_(app.current_points) {}

void ClearPanels::redo() {
    app_.panels.clear();
    app_.current_points.clear();
    app_.show_marks(added_look);
}

void ClearPanels::undo() {
    app_.panels = panels_;
    app_.current_points = corners_;
    app_.show_marks(added_look);
}

}  // namespace quadlift
