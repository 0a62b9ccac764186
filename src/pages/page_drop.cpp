/*
 * Lets files be dropped on a watched object. PageDrop is an event filter: it accepts drags that
 * carry local paths and hands the paths to its callback on the drop.
 */
#include "pages/page_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace quadlift {

QStringList dropped_paths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    // Links that are not local files are skipped, so a drag of web links alone counts as empty.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

PageDrop::PageDrop(QObject* parent, std::function<void(const QStringList&)> on_drop)
    : QObject(parent), on_drop_(std::move(on_drop)) {}

bool PageDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and move events both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        // Returning false passes the event on to the watched object; true ends it here.
        if (dropped_paths(drag->mimeData()).isEmpty()) return false;
        // Without acceptance on entering, Qt would not deliver the drop.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = dropped_paths(drop->mimeData());
        if (paths.isEmpty()) return false;
        drop->acceptProposedAction();
        on_drop_(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace quadlift
