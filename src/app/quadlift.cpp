/*
 * Constructs and wires the application object and holds its small helpers for output, redrawing
 * and choosing the active undo history.
 */
#include "app/quadlift.h"

#include <iostream>

#include <QCoreApplication>
#include <QWidget>

#include "pages/storyboard_flow.h"
#include "selection/corner_drag.h"

namespace quadlift {

void say(const QString& line) { std::cout << line.toStdString() << std::endl; }

// User input stays queued, so a click cannot start a second operation inside the running one.
void flush_redraws() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

Quadlift::Quadlift(QWidget* root_window, std::shared_ptr<Dialogs> dialogs)
    : root(root_window), dialogs_(std::move(dialogs)), corner_drag_(std::make_unique<CornerDrag>(*this)) {
    root->setWindowTitle(QStringLiteral("Tarnwick - Quadlift"));
    root->resize(1200, 800);
    create_ui();
    add_history_shortcuts();
    story_ = std::make_unique<StoryboardFlow>(*this);
}

// Defined here because the unique_ptr members need the complete CornerDrag and StoryboardFlow
// types, which the header only declares.
Quadlift::~Quadlift() = default;

int Quadlift::storyboard_pages() const { return story_->active() ? story_->model().size() : 0; }

// Null means going back to the window's own history, emptied first.
void Quadlift::use_history(QUndoStack* history) {
    if (history) {
        mark_history = history;
        return;
    }
    own_history_.clear();
    mark_history = &own_history_;
}

void Quadlift::colours_applied(const ColourSettings& settings) {
    if (story_->active()) story_->colours_applied(settings);
}

}  // namespace quadlift
