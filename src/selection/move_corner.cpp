/*
 * Moves one corner and clears the panel's unsure flag in the same step. The old position and flag
 * are read at construction, before the push runs redo(), so undo() brings back both.
 */
#include "selection/move_corner.h"

#include "app/quadlift.h"

namespace quadlift {

MoveCorner::MoveCorner(Quadlift& app, CornerRef corner, cv::Point to)
    : MarkCommand(app, QStringLiteral("corner moved in panel %1").arg(corner.panel + 1)),
      corner_(corner),
      from_(app.panels[corner.panel].box[corner.corner]),
      to_(to),
      was_unsure_(app.panels[corner.panel].unsure) {}

void MoveCorner::redo() { place(to_, false); }

void MoveCorner::undo() { place(from_, was_unsure_); }

void MoveCorner::place(cv::Point at, bool unsure) {
    app_.panels[corner_.panel].box[corner_.corner] = at;
    app_.panels[corner_.panel].unsure = unsure;
    app_.show_marks(added_look);
}

}  // namespace quadlift
