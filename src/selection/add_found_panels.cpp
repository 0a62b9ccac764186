/*
 * Appends a batch of found panels to the window's marks and undoes it by cutting the same number
 * off the end.
 */
#include "selection/add_found_panels.h"

#include "app/quadlift.h"

namespace quadlift {

AddFoundPanels::AddFoundPanels(Quadlift& app, Panels found)
    : MarkCommand(app, QStringLiteral("Find Panels")), found_(std::move(found)) {}

void AddFoundPanels::redo() {
    app_.panels.insert(app_.panels.end(), found_.begin(), found_.end());
    app_.show_marks(added_look);
}

void AddFoundPanels::undo() {
    // The found panels must be last again: 5 panels with 2 found shrink to 3.
    app_.panels.resize(app_.panels.size() - found_.size());
    app_.show_marks(added_look);
}

}  // namespace quadlift
