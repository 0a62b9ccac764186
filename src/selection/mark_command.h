#pragma once

#include <QUndoCommand>

namespace quadlift {

class Quadlift;

// One change to the marks (`panels` and `current_points`) as one step of the
// history. Doing and undoing each change the marks only, then redraw the view
// from them; the action that made the step sets the status line.
class MarkCommand : public QUndoCommand {
protected:
    MarkCommand(Quadlift& app, const QString& what) : QUndoCommand(what), app_(app) {}
    Quadlift& app_;
};

}  // namespace quadlift
