#pragma once

#include <opencv2/core/types.hpp>

#include "selection/mark_command.h"
#include "shapes/panel_geometry.h"

namespace quadlift {

// One corner of a marked panel dragged to another page pixel; the panel is
// then no longer one the finder is unsure of.
class MoveCorner : public MarkCommand {
public:
    MoveCorner(Quadlift& app, CornerRef corner, cv::Point to);
    void redo() override;
    void undo() override;

private:
    void place(cv::Point at, bool unsure);

    CornerRef corner_;
    cv::Point from_;
    cv::Point to_;
    bool was_unsure_;
};

}  // namespace quadlift
