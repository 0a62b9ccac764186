/*
 * Puts pages, and the window's rate where a setter is given, into the state before or after a
 * change. An undo stack calls redo() when the command is pushed, so constructing it changes
 * nothing yet.
 */
#include "timing/timing_edit.h"

namespace quadlift {

TimingEdit::TimingEdit(const QString& text, PanelStore& store, TimingChanges changes,
                       std::function<void(FrameRate)> set_rate, FrameRate rate_before, FrameRate rate_after)
    : QUndoCommand(text),
      store_(store),
      changes_(std::move(changes)),
      set_rate_(std::move(set_rate)),
      rate_before_(rate_before),
      rate_after_(rate_after) {}

void TimingEdit::redo() { apply(true); }
void TimingEdit::undo() { apply(false); }

void TimingEdit::apply(bool after) {
    // The window's rate first: the store's news of the pages is read at it.
    if (set_rate_) set_rate_(after ? rate_after_ : rate_before_);
    // Whole stored states are written, not differences, so repeated undo and redo cannot add up
    // rounding from rate conversions.
    for (const auto& [page, change] : changes_) {
        const PageTiming& timing = after ? change.after : change.before;
        store_.set_timing(page, timing.rate, timing.timings);
    }
}

}  // namespace quadlift
