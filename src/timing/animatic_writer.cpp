/*
 * Writes an animatic into a folder on a worker thread: first the panel images that are missing
 * there, then the timing files that refer to them. AnimaticWriter starts the work with its own
 * copy of the order, passes progress back to its own thread and turns the outcome into one status
 * line. A shared stop flag ends the work early, from the progress window or from the destructor.
 */
#include "timing/animatic_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent>

#include "animatic/hold_notation.h"
#include "app/dialogs.h"
#include "export/numbering.h"
#include "export/page_panels.h"
#include "storyboard/working_page.h"

namespace quadlift {

namespace {

// The one place where a panel's file name is formed. The check for missing files, the writing, the
// measuring and the clips all use it, so they agree on the same file.
QString panel_path(const TimingSheet& sheet, const QString& folder, std::size_t row) {
    return QDir(folder).filePath(
        QString::fromStdString(panel_file_name(sheet.base_name.toStdString(), sheet.number(row))));
}

cv::Size file_size(const QString& path) {
    // Asks the reader for the size without decoding the picture. A file it can't read gives -1 by
    // -1.
    const QSize size = QImageReader(path).size();
    return {size.width(), size.height()};
}

}  // namespace

Animatic animatic_of(const TimingSheet& sheet, const QString& folder, const std::vector<cv::Size>& sizes) {
    Animatic animatic;
    animatic.title = animatic_name_for(sheet.base_name);
    animatic.rate = sheet.rate;
    for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
        AnimaticClip clip;
        clip.file = QFileInfo(panel_path(sheet, folder, row)).absoluteFilePath();
        clip.name = sheet.name(row);
        clip.hold = sheet.hold(row);
        // The sizes go by row and may be fewer than the rows; a row without one gets 0 by 0.
        clip.size = row < sizes.size() ? sizes[row] : cv::Size();
        clip.page = sheet.rows[row].page_name;
        clip.page_number = sheet.rows[row].page;
        animatic.clips.push_back(clip);
    }
    return animatic;
}

// Runs on the worker and touches nothing but the order and the disk. The first failure ends it,
// and images written by then stay in the folder, where the next run finds them and skips them.
AnimaticOutcome write_animatic_of(const AnimaticOrder& order, const std::atomic<bool>& stop,
                                  const std::function<void(double)>& progress) {
    AnimaticOutcome outcome;
    const TimingSheet& sheet = order.sheet;
    // Straightening the missing panels is the first half of the work, writing the files the second.
    for (std::size_t p = 0; p < order.pages.size(); ++p) {
        // Looked at between pages, so a page already begun is finished before a stop takes effect.
        if (stop.load()) {
            outcome.files.stopped = true;
            return outcome;
        }
        Panels missing;
        std::vector<QString> paths;
        for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
            if (sheet.rows[row].page != int(p)) continue;
            const QString path = panel_path(sheet, order.folder, row);
            // A file already there is left as it is. missing and paths grow together below, so the
            // same index means the same panel in both.
            if (QFileInfo::exists(path)) continue;
            missing.push_back(Panel{sheet.rows[row].box, {}});
            paths.push_back(path);
        }
        if (missing.empty()) continue;
        const TimedPage& page = order.pages[p];
        // A working image that came with the page is used directly; otherwise it is made from the
        // page's file, which can fail.
        cv::Mat working = page.working;
        if (working.empty()) {
            WorkingPage made = make_working_page(page.path, page.working_width, page.colours);
            if (made.unreadable) {
                outcome.failure = QStringLiteral("%1: %2").arg(page.name, *made.unreadable);
                return outcome;
            }
            working = made.adjusted;
        }
        std::vector<cv::Mat> images;
        // One result for each missing panel, in the same order; an empty one ends the run before
        // any image of this page is written.
        for (auto& image : rectify_panels(missing, working, order.resolution)) {
            if (!image) {
                outcome.failure = QStringLiteral("%1: a panel's corners enclose no area").arg(page.name);
                return outcome;
            }
            images.push_back(std::move(*image));
        }
        const auto failures = write_panel_images(images, paths);
        for (std::size_t i = 0; i < failures.size(); ++i)
            if (failures[i]) {
                outcome.failure = QStringLiteral("%1: %2").arg(paths[i], *failures[i]);
                return outcome;
            }
        outcome.exported += static_cast<std::int64_t>(images.size());
        // Fills the first half: after the second of four pages, 0.5 * 2 / 4 = 0.25. Pages with
        // nothing missing report nothing.
        if (progress) progress(0.5 * double(p + 1) / double(order.pages.size()));
    }
    // Measured from the files once the missing ones are written, so old and new images are treated
    // alike.
    std::vector<cv::Size> sizes;
    for (std::size_t row = 0; row < sheet.rows.size(); ++row)
        sizes.push_back(file_size(panel_path(sheet, order.folder, row)));
    outcome.files = write_animatic_files(animatic_of(sheet, order.folder, sizes), order.kinds, order.folder,
                                         animatic_name_for(sheet.base_name), {}, &stop,
                                         [&progress](double done) {
                                             // The second half: half of the files' own work done
                                             // shows as 0.75.
                                             if (progress) progress(0.5 + 0.5 * done);
                                         });
    return outcome;
}

AnimaticWriter::AnimaticWriter(QWidget* window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {
    connect(&watcher_, &QFutureWatcher<AnimaticOutcome>::finished, this, [this] {
        // Closes the progress window first; a progress call still queued then finds no window and
        // does nothing.
        progress_.reset();
        const AnimaticOutcome outcome = watcher_.result();
        const TimingSheet& sheet = order_.sheet;
        QString line;
        // The order of the tests decides the line: a failure is named before a stop, and a stop
        // before files that could not be written.
        if (outcome.failure)
            line = QStringLiteral("Animatic not written: could not write %1").arg(*outcome.failure);
        else if (outcome.files.stopped)
            line = QStringLiteral("Animatic not written: stopped");
        else if (!outcome.files.failures.empty())
            line = QStringLiteral("Animatic partly written to %1; could not write %2")
                       .arg(order_.folder, outcome.files.failures.front());
        else
            line = QStringLiteral("Animatic written: %1 panels, %2 at %3 fps, to %4")
                       .arg(sheet.rows.size())
                       .arg(QString::fromStdString(running_time_text(sheet.running(), sheet.rate)),
                            QString::fromStdString(frame_rate_text(sheet.rate)), order_.folder);
        emit finished(line);
    });
}

AnimaticWriter::~AnimaticWriter() {
    // Raise the flag, cut the finished handler, then wait. The worker's progress calls use this
    // object, so it must not go before the worker has ended.
    stop_->store(true);
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void AnimaticWriter::start(AnimaticOrder order) {
    if (running()) return;
    // Kept for the finished handler, which needs the sheet and the folder for its line.
    order_ = std::move(order);
    // The flag stays up after a stopped run, so it is lowered before the worker starts.
    stop_->store(false);
    progress_ = dialogs_.open_progress(window_, QStringLiteral("Writing Animatic"),
                                       QStringLiteral("Writing the animatic to %1").arg(order_.folder), 100,
                                       [stop = stop_] { stop->store(true); });
    // The writer waits for the worker before it goes, so its queued progress never finds it gone.
    watcher_.setFuture(QtConcurrent::run([this, order = order_, stop = stop_] {
        return write_animatic_of(order, *stop, [this](double done) {
            // Called on the worker's thread, while the progress window belongs to this object's
            // thread, so the call is queued over to it.
            QMetaObject::invokeMethod(this, [this, done] { progress(done); });
        });
    }));
}

void AnimaticWriter::progress(double done) {
    // Cut down to whole percents: 0.256 shows as 25%.
    if (progress_) progress_->show_step(int(done * 100), QStringLiteral("Writing the animatic: %1%").arg(int(done * 100)));
}

}  // namespace quadlift
