/*
 * Runs page finding on a pool of one thread and brings the result back through a future watcher.
 * find() records the page's index and starts the work; the finished handler clears busy_ and emits
 * found, unless forget() has set the index to -1 meanwhile. A page whose finder throws, or that
 * was asked for without panels, is only decoded.
 */
#include "storyboard/background_finder.h"

#include <QtConcurrent/QtConcurrentRun>

#include "intake/read_page.h"

namespace quadlift {

namespace {

PageFindings decoded_only(const QString& path, std::int64_t width) {
    PageFindings findings;
    const ReadPage read = read_page(path);
    if (read.page.empty()) {
        findings.unreadable = read.reason;
        return findings;
    }
    findings.working_size = working_size_of(read.page.size(), width);
    findings.page_size = read.page.size();
    findings.thumbnail = make_thumbnail(read.page);
    return findings;
}

PageFindings findings_of(const QString& path, std::int64_t width, bool with_panels) {
    PageFindings findings;
    bool found = false;
    if (with_panels) {
        try {
            findings = find_on_page(path, width);
            found = true;
        } catch (const std::exception&) {
            // A failure of the finder leaves the page to be marked by hand.
        }
    }
    if (!found) findings = decoded_only(path, width);
    return findings;
}

}  // namespace

BackgroundFinder::BackgroundFinder(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    pool_.setThreadPriority(QThread::IdlePriority);
    connect(&watcher_, &QFutureWatcher<PageFindings>::finished, this, [this] {
        busy_ = false;
        const int index = index_;
        // Cleared before the signal, so a slot that calls find() from it keeps its new index.
        index_ = -1;
        if (index >= 0) emit found(index, watcher_.result());
    });
}

BackgroundFinder::~BackgroundFinder() {
    // Cut off before the wait, so no result is announced by an object going away.
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void BackgroundFinder::find(int index, const QString& path, std::int64_t width, bool with_panels) {
    index_ = index;
    busy_ = true;
    watcher_.setFuture(QtConcurrent::run(&pool_, findings_of, path, width, with_panels));
}

// busy_ stays true, as the work itself runs on to its end.
void BackgroundFinder::forget() { index_ = -1; }

}  // namespace quadlift
