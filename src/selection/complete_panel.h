#pragma once

#include <vector>

#include <opencv2/core/types.hpp>

#include "selection/mark_command.h"

namespace quadlift {

// The unfinished corners and one more become a panel: the fourth click, or a
// right click that repeats the third corner. Undone, the panel goes and its
// first three corners are the unfinished panel again.
class CompletePanel : public MarkCommand {
public:
    CompletePanel(Quadlift& app, std::vector<cv::Point> first_corners, cv::Point last_corner);
    void redo() override;
    void undo() override;

private:
    std::vector<cv::Point> first_corners_;
    cv::Point last_corner_;
};

}  // namespace quadlift
