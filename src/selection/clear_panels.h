#pragma once

#include <vector>

#include <opencv2/core/types.hpp>

#include "selection/mark_command.h"
#include "shapes/panel.h"

namespace quadlift {

// "Clear All Panels": every panel and every unfinished corner.
class ClearPanels : public MarkCommand {
public:
    explicit ClearPanels(Quadlift& app);
    void redo() override;
    void undo() override;

private:
    Panels panels_;
    std::vector<cv::Point> corners_;
};

}  // namespace quadlift
