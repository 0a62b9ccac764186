/*
 * Takes one panel out of the marks by its index and puts the copy made at construction back at
 * that index, so the panels after it regain their numbers.
 */
#include "selection/delete_panel.h"

#include "app/quadlift.h"

namespace quadlift {

DeletePanel::DeletePanel(Quadlift& app, std::size_t index, const QString& what)
    : MarkCommand(app, what), index_(index), panel_(app.panels[index]) {}

void DeletePanel::redo() {
    app_.panels.erase(app_.panels.begin() + static_cast<std::ptrdiff_t>(index_));
    app_.show_marks(deleted_look);
}

void DeletePanel::undo() {
    app_.panels.insert(app_.panels.begin() + static_cast<std::ptrdiff_t>(index_), panel_);
    app_.show_marks(added_look);
}

}  // namespace quadlift
