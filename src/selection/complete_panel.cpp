/*
 * Turns three stored corners and a last one into a panel at the end of the list; undo removes it
 * and puts the stored corners back.
 */
#include "selection/complete_panel.h"

#include <algorithm>

#include "app/quadlift.h"

namespace quadlift {

// The label counts the panel about to be added: with two present it reads "panel 3 added".
CompletePanel::CompletePanel(Quadlift& app, std::vector<cv::Point> first_corners, cv::Point last_corner)
    : MarkCommand(app, QStringLiteral("panel %1 added").arg(app.panels.size() + 1)),
      first_corners_(std::move(first_corners)),
      last_corner_(last_corner) {}

void CompletePanel::redo() {
    Panel panel;
    // Needs at least three stored corners, as copy_n does not check.
    std::copy_n(first_corners_.begin(), 3, panel.box.begin());
    panel.box[3] = last_corner_;
    app_.panels.push_back(panel);
    app_.current_points.clear();
    app_.show_marks(added_look);
}

void CompletePanel::undo() {
    app_.panels.pop_back();
    app_.current_points = first_corners_;
    app_.show_marks(added_look);
}

}  // namespace quadlift
