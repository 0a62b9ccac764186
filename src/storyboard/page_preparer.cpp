/*
 * Makes working pages on a pool of one thread and keeps them by page index. A slot holds either a
 * watcher, while its page is being made, or the page itself; page_made() turns the first into the
 * second and emits made. Pages leave through drop(), which passes them to release_elsewhere, or
 * through take_ready(), which gives them to the caller. Nothing locks slots_, so these calls
 * belong on this object's own thread.
 */
#include "storyboard/page_preparer.h"

#include <algorithm>

#include <QtConcurrent/QtConcurrentRun>

namespace quadlift {

PagePreparer::PagePreparer(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(1); }

PagePreparer::~PagePreparer() {
    drop_all();
    pool_.waitForDone();
}

void PagePreparer::prepare(int index, const QString& path, std::int64_t width,
                           const std::optional<ColourSettings>& colours) {
    // The test goes by index alone: a new width or new colours need the old slot dropped first.
    if (holds(index)) return;
    auto* watcher = new QFutureWatcher<WorkingPage>(this);
    slots_[index].watcher = watcher;
    // Connected before the future is set, so that a page made at once is not missed.
    connect(watcher, &QFutureWatcher<WorkingPage>::finished, this, [this, index] { page_made(index); });
    watcher->setFuture(QtConcurrent::run(&pool_, make_shown_page, path, width, colours));
}

void PagePreparer::hold(int index, WorkingPage page) {
    // Lets go of a page still being made for this index as well as one already there.
    drop(index);
    slots_[index].page = std::move(page);
}

void PagePreparer::page_made(int index) {
    const auto at = slots_.find(index);
    if (at == slots_.end() || !at->second.watcher) return;
    Slot& slot = at->second;
    // Taken before the watcher is let go, which would send a finished result to release_elsewhere
    // instead.
    slot.page = slot.watcher->future().takeResult();
    let_go_of_watcher(slot);
    emit made(index);
}

void PagePreparer::let_go_of_watcher(Slot& slot) {
    if (!slot.watcher) return;
    // Kept apart from the watcher, because it is still needed once the pointer is cleared.
    QFuture<WorkingPage> future = slot.watcher->future();
    slot.watcher->disconnect();
    // Not deleted here: this may be one of its own signals.
    slot.watcher->deleteLater();
    slot.watcher = nullptr;
    // A page not yet started is never made; one being made is dropped by its task.
    future.cancel();
    // Catches a page that was finished but never taken.
    if (future.isFinished() && future.resultCount() > 0) release_elsewhere(future.takeResult());
}

void PagePreparer::drop(int index) {
    const auto at = slots_.find(index);
    if (at == slots_.end()) return;
    let_go_of_watcher(at->second);
    if (at->second.page) release_elsewhere(std::move(*at->second.page));
    slots_.erase(at);
}

void PagePreparer::keep_only(const std::vector<int>& indices) {
    // held() returns a list of its own, so drop() can erase slots during the loop.
    for (const int index : held())
        if (std::find(indices.begin(), indices.end(), index) == indices.end()) drop(index);
}

void PagePreparer::drop_all() {
    for (const int index : held()) drop(index);
}

bool PagePreparer::ready(int index) const {
    const auto at = slots_.find(index);
    if (at == slots_.end()) return false;
    // The future, not the watcher: made is made, whether or not `made` was told yet.
    return at->second.page || at->second.watcher->future().isFinished();
}

std::vector<int> PagePreparer::held() const {
    std::vector<int> indices;
    for (const auto& [index, slot] : slots_) indices.push_back(index);
    return indices;
}

const WorkingPage* PagePreparer::made_page(int index) const {
    const auto at = slots_.find(index);
    return at != slots_.end() && at->second.page ? &*at->second.page : nullptr;
}

std::optional<WorkingPage> PagePreparer::take_ready(int index) {
    if (!ready(index)) return std::nullopt;
    const auto at = slots_.find(index);
    Slot& slot = at->second;
    // The page can be ready before page_made() has run. It is then taken straight from the future,
    // and letting the watcher go keeps made from being emitted for it.
    if (!slot.page) slot.page = slot.watcher->future().takeResult();
    std::optional<WorkingPage> page = std::move(slot.page);
    let_go_of_watcher(slot);
    slots_.erase(at);
    return page;
}

}  // namespace quadlift
