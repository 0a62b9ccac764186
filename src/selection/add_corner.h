#pragma once

#include <opencv2/core/types.hpp>

#include "selection/mark_command.h"

namespace quadlift {

// A corner click that does not yet complete a panel.
class AddCorner : public MarkCommand {
public:
    AddCorner(Quadlift& app, cv::Point corner);
    void redo() override;
    void undo() override;

private:
    cv::Point corner_;
};

}  // namespace quadlift
