/*
 * Makes panel pictures on one worker thread and caches them by page path and corners. request
 * strips out what is already made and leaves the rest in waiting_; start_next hands that batch to
 * the worker. Results come back through watcher_ into made_, followed by ready. The worker gets
 * copies of what it needs and touches neither made_ nor waiting_, so these need no lock.
 */
#include "timing/panel_pictures.h"

#include <QPromise>
#include <QSet>
#include <QtConcurrent>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quadlift {

namespace {

// Qt's thread priorities change nothing for ordinary threads on Linux; a nice
// value does, and is the thread's own there.
void yield_to_the_window() {
#ifdef __linux__
    // Set per thread, so a thread the pool starts later lowers itself too.
    thread_local bool lowered = false;
    if (!lowered) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    lowered = true;
#endif
}

}  // namespace

PanelPictures::PanelPictures(QSize bound, int widest, int keep, bool behind, QObject* parent)
    : QObject(parent), bound_(bound), widest_(widest), keep_(keep), behind_(behind) {
    pool_.setMaxThreadCount(1);
    connect(&watcher_, &QFutureWatcher<Made>::resultReadyAt, this, [this](int at) {
        Made made = watcher_.resultAt(at);
        made_.insert(made.key, made.picture);
        emit ready(made.key);
    });
    connect(&watcher_, &QFutureWatcher<Made>::finished, this, [this] { start_next(); });
}

PanelPictures::~PanelPictures() {
    // The flag goes first so the worker leaves at its next check; disconnecting then keeps late
    // results from reaching a half-destroyed object while it waits.
    stop_->store(true);
    watcher_.disconnect(this);
    watcher_.waitForFinished();
    pool_.waitForDone();
}

QString PanelPictures::key_of(const QString& path, const std::array<cv::Point, 4>& box) {
    QString key = path;
    for (const cv::Point& p : box) key += QStringLiteral("|%1,%2").arg(p.x).arg(p.y);
    return key;
}

void PanelPictures::request(std::vector<PagePictureJob> jobs) {
    // Must see the full list: once the made boxes are stripped below, wanted pictures already in
    // the cache would look unwanted and could be erased.
    keep_latest(jobs);
    for (PagePictureJob& job : jobs)
        std::erase_if(job.boxes, [&](const auto& box) { return made_.contains(key_of(job.page.path, box)); });
    // A job with no boxes left would still have its page read.
    std::erase_if(jobs, [](const PagePictureJob& job) { return job.boxes.empty(); });
    waiting_ = std::move(jobs);
    if (!watcher_.isRunning()) start_next();
}

// With a limit, only the pictures wanted now stay, and the latest of the rest.
void PanelPictures::keep_latest(const std::vector<PagePictureJob>& wanted) {
    if (keep_ <= 0 || made_.size() < keep_) return;
    QSet<QString> kept;
    for (const PagePictureJob& job : wanted)
        for (const auto& box : job.boxes) kept.insert(key_of(job.page.path, box));
    // Erases only until the size is below keep_: with keep_ 100 and 130 made, 31 go if that many
    // are unwanted. New pictures can then pass the limit until the next request trims again.
    for (auto it = made_.begin(); it != made_.end() && made_.size() >= keep_;)
        it = kept.contains(it.key()) ? std::next(it) : made_.erase(it);
}

void PanelPictures::start_next() {
    if (waiting_.empty()) return;
    std::vector<PagePictureJob> jobs = std::move(waiting_);
    waiting_.clear();
    watcher_.setFuture(QtConcurrent::run(&pool_,
        [jobs = std::move(jobs), bound = bound_, widest = widest_, behind = behind_, stop = stop_](QPromise<Made>& promise) {
            if (behind) yield_to_the_window();
            for (const PagePictureJob& job : jobs) {
                if (stop->load() || promise.isCanceled()) return;
                // Read once for all the job's boxes, as loading the page is shared work.
                const PagePixels pixels = page_pixels(job.page, widest);
                for (const auto& box : job.boxes) {
                    if (stop->load()) return;
                    promise.addResult(Made{key_of(job.page.path, box), fitted_panel(pixels, box, bound)});
                }
            }
        }));
}

}  // namespace quadlift
