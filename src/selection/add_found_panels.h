#pragma once

#include "selection/mark_command.h"
#include "shapes/panel.h"

namespace quadlift {

// The panels one press of "Find Panels" added after the marked ones.
class AddFoundPanels : public MarkCommand {
public:
    AddFoundPanels(Quadlift& app, Panels found);
    void redo() override;
    void undo() override;

private:
    Panels found_;
};

}  // namespace quadlift
