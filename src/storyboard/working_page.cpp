/*
 * Builds a page's working pictures: `make_working_page` reads the file, `working_page_from`
 * rescales and adjusts it, and `make_shown_page` adds the reduced pictures. Failures come back as
 * text in `unreadable` instead of as exceptions.
 */
#include "storyboard/working_page.h"

#include <stdexcept>

#include <QThreadPool>

#include "intake/read_page.h"
#include "intake/rescale.h"

namespace quadlift {

WorkingPage working_page_from(const cv::Mat& decoded, std::int64_t width,
                              const std::optional<ColourSettings>& colours) {
    WorkingPage working;
    working.decoded_size = decoded.size();
    try {
        working.original = rescale_to_width(decoded, width);
        working.adjusted = colours ? adjust_colours(working.original, *colours) : working.original;
    } catch (const std::exception& e) {
        // Clears a half-made page, for instance one rescaled but not adjusted, so that
        // `unreadable` never comes with pictures.
        working = WorkingPage{};
        working.unreadable = QString::fromUtf8(e.what());
    }
    return working;
}

WorkingPage make_working_page(const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours) {
    ReadPage read = read_page(path);
    if (read.page.empty()) {
        WorkingPage none;
        none.unreadable = read.reason;
        return none;
    }
    return working_page_from(read.page, width, colours);
}

}  // namespace quadlift

namespace quadlift {

WorkingPage make_shown_page(const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours) {
    WorkingPage page = make_working_page(path, width, colours);
    if (!page.adjusted.empty()) {
        // Reduced pictures only save time later, so failing to make them must not make the page
        // unreadable.
        try {
            page.reduced.set(page.adjusted);
            page.reduced.level_for(1.0 / 32, nullptr);
        } catch (const std::exception&) {
            // The view makes what it needs of them when it shows the page.
            page.reduced.clear();
        }
    }
    return page;
}

void release_elsewhere(WorkingPage page) {
    // An empty page has no pixels to give back, so no worker is bothered.
    if (page.original.empty() && page.adjusted.empty()) return;
    // The page is moved into the task, so this thread holds no reference that would leave the
    // freeing to it.
    QThreadPool::globalInstance()->start([page = std::move(page)]() mutable { page = WorkingPage{}; });
}

}  // namespace quadlift
