#pragma once

#include <vector>

#include <opencv2/core/types.hpp>

#include "selection/mark_command.h"

namespace quadlift {

// "Reset Current Selection": the unfinished corners dropped.
class ResetCorners : public MarkCommand {
public:
    explicit ResetCorners(Quadlift& app);
    void redo() override;
    void undo() override;

private:
    std::vector<cv::Point> corners_;
};

}  // namespace quadlift
