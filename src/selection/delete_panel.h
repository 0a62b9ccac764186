#pragma once

#include <cstddef>

#include "selection/mark_command.h"
#include "shapes/panel.h"

namespace quadlift {

// One marked panel removed, the panels after it moving up one number: the
// last one ("Delete Last Panel") or the one chosen with the pointer.
class DeletePanel : public MarkCommand {
public:
    DeletePanel(Quadlift& app, std::size_t index, const QString& what);
    void redo() override;
    void undo() override;

private:
    std::size_t index_;
    Panel panel_;
};

}  // namespace quadlift
