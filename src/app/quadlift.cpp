#include "app/quadlift.h"

#include <iostream>

#include <QWidget>

#include "export/export_dialog.h"

namespace quadlift {

void say(const QString& line) { std::cout << line.toStdString() << std::endl; }

Quadlift::Quadlift(QWidget* root_window, std::shared_ptr<Dialogs> dialogs)
    : root(root_window), dialogs_(std::move(dialogs)) {
    root->setWindowTitle(QStringLiteral("Tarnwick - Quadlift"));
    root->resize(1200, 800);
    create_ui();
}

Quadlift::~Quadlift() = default;

}  // namespace quadlift
