#pragma once

#include <functional>

#include <QObject>
#include <QStringList>

class QMimeData;

namespace quadlift {

// Local files and folders among dropped data, in the order given.
QStringList dropped_paths(const QMimeData* data);

// Takes files and folders dropped anywhere on the window it watches.
class PageDrop : public QObject {
public:
    PageDrop(QObject* parent, std::function<void(const QStringList&)> on_drop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> on_drop_;
};

}  // namespace quadlift
