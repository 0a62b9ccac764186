#include "app/quadlift.h"

#include <iostream>

#include <QCoreApplication>
#include <QWidget>

namespace quadlift {

void say(const QString& line) { std::cout << line.toStdString() << std::endl; }

void flush_redraws() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

Quadlift::Quadlift(QWidget* root_window, std::shared_ptr<Dialogs> dialogs)
    : root(root_window), dialogs_(std::move(dialogs)) {
    root->setWindowTitle(QStringLiteral("Tarnwick - Quadlift"));
    root->resize(1200, 800);
    create_ui();
}

Quadlift::~Quadlift() = default;

}  // namespace quadlift
