/*
 * Runs export_pages on a pool of one thread and reports back with signals. start() hands the
 * worker the pages, the settings and a shared stop flag; when the worker returns, the watcher's
 * handler clears running_ and emits finished.
 */
#include "storyboard/export_job.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quadlift {

ExportJob::ExportJob(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
    connect(&watcher_, &QFutureWatcher<ExportReport>::finished, this, [this] {
        running_ = false;
        const ExportReport report = watcher_.result();
        emit finished(report);
    });
}

ExportJob::~ExportJob() {
    watcher_.disconnect(this);
    // Raised before the wait, which would otherwise last until the final page.
    stop();
    watcher_.waitForFinished();
}

void ExportJob::start(std::vector<ExportPage> pages, const ExportSettings& settings) {
    // A new flag for each start, as the last one may still be raised.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    // The progress is told through a queued call: this object lives on the window's thread.
    auto on_page = [this](int index) {
        QMetaObject::invokeMethod(this, [this, index] { emit page_started(index); }, Qt::QueuedConnection);
    };
    watcher_.setFuture(QtConcurrent::run(&pool_, [pages = std::move(pages), settings, stop = stop_, on_page]() mutable {
        return export_pages(std::move(pages), settings, *stop, on_page);
    }));
}

}  // namespace quadlift
