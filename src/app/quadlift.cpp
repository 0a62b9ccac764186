#include "app/quadlift.h"

#include <iostream>

#include <QCoreApplication>
#include <QWidget>

#include "selection/corner_drag.h"

namespace quadlift {

void say(const QString& line) { std::cout << line.toStdString() << std::endl; }

void flush_redraws() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

Quadlift::Quadlift(QWidget* root_window, std::shared_ptr<Dialogs> dialogs)
    : root(root_window), dialogs_(std::move(dialogs)), corner_drag_(std::make_unique<CornerDrag>(*this)) {
    root->setWindowTitle(QStringLiteral("Tarnwick - Quadlift"));
    root->resize(1200, 800);
    create_ui();
    add_history_shortcuts();
}

Quadlift::~Quadlift() = default;

}  // namespace quadlift
