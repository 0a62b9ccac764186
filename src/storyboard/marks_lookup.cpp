#include "storyboard/marks_lookup.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace quadlift {

// The pages still to look up, shared by the window's thread (which reorders
// them) and the worker (which takes them one by one).
struct MarksLookup::Queue {
    std::mutex mutex;
    std::deque<int> waiting;

    std::optional<int> next() {
        const std::lock_guard lock(mutex);
        if (waiting.empty()) return std::nullopt;
        const int index = waiting.front();
        waiting.pop_front();
        return index;
    }

    void put_first(const std::vector<int>& indices) {
        const std::lock_guard lock(mutex);
        for (auto i = indices.rbegin(); i != indices.rend(); ++i) {
            const auto at = std::find(waiting.begin(), waiting.end(), *i);
            if (at == waiting.end()) continue;
            waiting.erase(at);
            waiting.push_front(*i);
        }
    }
};

SavedLookup look_up_page(const QString& page_path) {
    SavedLookup found = look_up_marks(page_path);
    if (!found.identity) found.identity = identify_page(page_path);
    return found;
}

MarksLookup::MarksLookup(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    pool_.setThreadPriority(QThread::IdlePriority);
}

MarksLookup::~MarksLookup() {
    forget();
    pool_.waitForDone();
}

void MarksLookup::start(const QStringList& paths) {
    forget();
    queue_ = std::make_shared<Queue>();
    for (int i = 0; i < paths.size(); ++i) queue_->waiting.push_back(i);
    if (paths.isEmpty()) return;
    // A watcher of its own for each start: the results of the last one still
    // waiting to be delivered go with the watcher that would deliver them.
    watcher_ = new QFutureWatcher<LookedUp>(this);
    connect(watcher_, &QFutureWatcher<LookedUp>::resultReadyAt, this, [this, watcher = watcher_](int at) {
        LookedUp result = watcher->resultAt(at);
        emit looked_up(result.index, std::move(result.lookup));
    });
    watcher_->setFuture(QtConcurrent::run(
        &pool_, [queue = queue_, paths, hook = before_each_](QPromise<LookedUp>& promise) {
            while (!promise.isCanceled()) {
                const std::optional<int> index = queue->next();
                if (!index) return;
                const QString& path = paths[*index];
                if (hook) hook(path);
                promise.addResult(LookedUp{*index, look_up_page(path)});
            }
        }));
}

void MarksLookup::forget() {
    if (!watcher_) return;
    watcher_->disconnect(this);
    watcher_->future().cancel();
    // Not deleted here: this may be one of its own signals.
    watcher_->deleteLater();
    watcher_ = nullptr;
    queue_.reset();
}

void MarksLookup::look_up_first(const std::vector<int>& indices) {
    if (queue_) queue_->put_first(indices);
}

}  // namespace quadlift
