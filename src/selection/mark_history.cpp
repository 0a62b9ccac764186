#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "app/quadlift.h"
#include "selection/corner_drag.h"

namespace quadlift {

void Quadlift::undo_mark_change() {
    corner_drag_->cancel();
    if (!mark_history->canUndo()) {
        set_status(QStringLiteral("Nothing to undo."));
        return;
    }
    const QString what = mark_history->undoText();
    mark_history->undo();
    set_status(QStringLiteral("Undone: %1.").arg(what));
}

void Quadlift::redo_mark_change() {
    corner_drag_->cancel();
    if (!mark_history->canRedo()) {
        set_status(QStringLiteral("Nothing to redo."));
        return;
    }
    const QString what = mark_history->redoText();
    mark_history->redo();
    set_status(QStringLiteral("Redone: %1.").arg(what));
}

// On the whole window, not only in selection mode: a right click that
// completes a panel also ends selection mode, and is still one step back.
void Quadlift::add_history_shortcuts() {
    auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), root);
    undo->setObjectName(QStringLiteral("undo_shortcut"));
    QObject::connect(undo, &QShortcut::activated, root, [this] { undo_mark_change(); });
    auto* redo = new QShortcut(root);
    redo->setObjectName(QStringLiteral("redo_shortcut"));
    redo->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QObject::connect(redo, &QShortcut::activated, root, [this] { redo_mark_change(); });
}

}  // namespace quadlift
