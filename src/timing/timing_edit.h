#pragma once

#include <functional>
#include <optional>

#include <QUndoCommand>

#include "timing/panel_store.h"
#include "timing/timing_sheet.h"

namespace quadlift {

// One change of the animatic's timing, on one page or many, undone whole.
// Panels deleted since on the page keep nothing of it; the rest are set.
class TimingEdit : public QUndoCommand {
public:
    TimingEdit(const QString& text, PanelStore& store, TimingChanges changes,
               std::function<void(FrameRate)> set_rate = {}, FrameRate rate_before = rate_24,
               FrameRate rate_after = rate_24);
    void redo() override;
    void undo() override;

private:
    void apply(bool after);

    PanelStore& store_;
    TimingChanges changes_;
    std::function<void(FrameRate)> set_rate_;
    FrameRate rate_before_, rate_after_;
};

}  // namespace quadlift
