#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include "storyboard/sidecar_file.h"

namespace quadlift {

// What looking a page up gives: its marks file read, and the page identified.
struct LookedUp {
    int index = -1;
    SavedLookup lookup;  // with the page's identity whenever the page file can be read
};

// Looks up the marks of a storyboard's pages on a worker thread of its own,
// one page after another: hashing a page file takes tens of milliseconds,
// which the window must not wait for. At idle priority: the shown page's
// working page is made meanwhile. Each page's lookup arrives on the thread
// that asked, with `looked_up`; the order can change while it runs.
class MarksLookup : public QObject {
    Q_OBJECT
public:
    explicit MarksLookup(QObject* parent = nullptr);
    // Abandons the pages not yet looked up and waits for the one being looked up.
    ~MarksLookup() override;

    // Looks up these pages, in page order, in place of any looked up before
    // (whose lookups still to come are dropped).
    void start(const QStringList& paths);
    // Drops every lookup still to come.
    void forget();
    // These pages, of those still waiting, are looked up next, in this order.
    void look_up_first(const std::vector<int>& indices);

    // Called on the worker with the page's path before each lookup; for tests
    // that slow the lookups down. Applies from the next `start`.
    void set_before_each(std::function<void(const QString&)> hook) { before_each_ = std::move(hook); }

signals:
    void looked_up(int index, quadlift::SavedLookup lookup);

private:
    struct Queue;

    QThreadPool pool_;
    // A child of this object; one for each start.
    QFutureWatcher<LookedUp>* watcher_ = nullptr;
    std::shared_ptr<Queue> queue_;
    std::function<void(const QString&)> before_each_;
};

// The page's marks looked up as `look_up_marks` does, and the page identified
// even when it has no marks file: its first marks file then need not read it.
SavedLookup look_up_page(const QString& page_path);

}  // namespace quadlift
