#include "storyboard/page_preparer.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quadlift {

PagePreparer::PagePreparer() { pool_.setMaxThreadCount(1); }

PagePreparer::~PagePreparer() {
    drop();
    pool_.waitForDone();
}

void PagePreparer::prepare(int index, const QString& path, std::int64_t width,
                           const std::optional<ColourSettings>& colours) {
    drop();
    index_ = index;
    future_ = QtConcurrent::run(&pool_, make_shown_page, path, width, colours);
}

std::optional<WorkingPage> PagePreparer::take(int index) {
    if (index < 0 || index != index_) return std::nullopt;
    // A task not yet started is run here by waiting on it.
    WorkingPage page = future_.result();
    drop();
    return page;
}

void PagePreparer::drop() {
    // The future holds the result: without it, the page's memory goes with the task.
    future_.cancel();
    future_ = QFuture<WorkingPage>();
    index_ = -1;
}

}  // namespace quadlift
