/*
 * Shows the recent files as a menu built afresh from the list just before it pops up, so changes
 * to the list need no update of the menu in between.
 */
#include <QMenu>

#include "app/quadlift.h"
#include "intake/page_file.h"

namespace quadlift {

void Quadlift::rebuild_recent_menu() {
    // Clearing also deletes the menu's own old actions, and their connections with them.
    recent_menu->clear();
    if (recent_files.isEmpty()) {
        recent_menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < recent_files.size(); ++i) {
        // The handler keeps its own copy of the path: loading reorders recent_files, so an index
        // could mean another file.
        const QString path = recent_files[i];
        auto* entry = recent_menu->addAction(QStringLiteral("%1. %2").arg(i + 1).arg(file_name_part(path)));
        entry->setData(path);
        QObject::connect(entry, &QAction::triggered, root, [this, path] { load_specific_image(path); });
    }
    recent_menu->addSeparator();
    QObject::connect(recent_menu->addAction(QStringLiteral("Clear Recent Files")), &QAction::triggered, root,
                     [this] { clear_recent_files(); });
}

void Quadlift::show_recent_files_menu(const QPoint& global_pos) {
    rebuild_recent_menu();
    // exec() takes the input grab for the popup and releases it when it returns.
    recent_menu->exec(global_pos);
}

void Quadlift::clear_recent_files() {
    recent_files.clear();
    set_status(QStringLiteral("Recent files list cleared"));
}

}  // namespace quadlift
