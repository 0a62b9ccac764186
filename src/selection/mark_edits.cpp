/*
 * Changes single marks through the history and redraws the view from the marks. An edit is pushed
 * as a command, whose redo() runs at once and calls show_marks(); that picks the drawing to use
 * from whether there are panels and unfinished corners.
 */
#include <QCursor>

#include "app/quadlift.h"
#include "app/wording.h"
#include "selection/corner_drag.h"
#include "selection/delete_panel.h"
#include "selection/move_corner.h"
#include "view/image_label.h"

namespace quadlift {

void Quadlift::move_corner(CornerRef corner, cv::Point to) {
    if (corner.panel >= panels.size()) return;
    // A corner put back on its own pixel leaves no step in the history that would undo nothing.
    if (panels[corner.panel].box[corner.corner] != to) mark_history->push(new MoveCorner(*this, corner, to));
    set_status(QStringLiteral("Moved a corner of panel %1.").arg(corner.panel + 1));
}

void Quadlift::delete_panel_at(QPoint event) {
    const cv::Point at = map_to_image(event);
    const auto chosen = smallest_panel_at(panels, cv::Point2d(at));
    // A point outside the panels changes nothing, and a drag in progress goes on.
    if (!chosen) return;
    corner_drag_->cancel();
    mark_history->push(new DeletePanel(*this, *chosen, QStringLiteral("panel %1 deleted").arg(*chosen + 1)));
    // The push has already removed the panel, so size() is the number remaining.
    set_status(QStringLiteral("Panel %1 deleted. %2 remaining.")
                   .arg(*chosen + 1)
                   .arg(counted_panels(static_cast<qint64>(panels.size()))));
}

void Quadlift::delete_panel_under_pointer() {
    if (!selection_mode || !image_label) return;
    // A key press carries no position, so the pointer is looked up at that moment.
    const QPoint at = image_label->mapFromGlobal(QCursor::pos());
    if (image_label->rect().contains(at)) delete_panel_at(at);
}

void Quadlift::show_marks(const PanelLook& look) {
    if (panels.empty()) {
        show_selection_of_page();
        if (!current_points.empty()) draw_current_selection();
        return;
    }
    redraw_selection(look);
    show_current_selection();
}

void Quadlift::show_current_selection() {
    if (current_points.empty())
        display_image(selection_image);
    else
        draw_current_selection();
}

}  // namespace quadlift
