/*
 * Keeps every page's marks and state in `pages_` and steers the helpers that look up marks, find
 * panels, prepare pages and save, each of which names a page by its index there. `open` starts the
 * lookup; `take_lookup` fills in a page's marks and wakes `find_next` if finding was waiting for
 * them. `take_findings` stores a finder's result, after which `find_next` goes on to the next
 * pending page. `prepare_around` is run again whenever the shown page, its neighbours or what is
 * known of them changes. Saving goes through `saver_`, which calls back into `save_marks`.
 */
#include "storyboard/storyboard.h"

#include <algorithm>

#include "intake/page_file.h"
#include "shapes/unsure_panels.h"
#include "storyboard/sidecar_file.h"

namespace quadlift {

Storyboard::Storyboard(QObject* parent) : QObject(parent) {
    // The order matters: `take_findings` marks the page done, and without that `find_next` would
    // choose the same page again.
    connect(&finder_, &BackgroundFinder::found, this, [this](int index, const PageFindings& findings) {
        take_findings(index, findings);
        find_next();
    });
    connect(&lookup_, &MarksLookup::looked_up, this,
            [this](int index, const SavedLookup& found) { take_lookup(index, found); });
    connect(&preparer_, &PagePreparer::made, this, [this](int index) { take_made(index); });
}

// Marks still waiting are written while the pages they are read from exist.
Storyboard::~Storyboard() { saver_.flush(); }

void Storyboard::open(const QStringList& paths, std::int64_t working_width) {
    close();
    width_ = working_width;
    pages_.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        StoryPage page;
        page.path = path;
        page.name = file_name_part(path);
        pages_.push_back(std::move(page));
    }
    lookup_.start(paths);
}

void Storyboard::close() {
    // Must come before the pages are cleared: `save_marks` silently returns for an index outside
    // `pages_`, so waiting marks would be lost.
    saver_.flush();
    lookup_.forget();
    finder_.forget();
    preparer_.drop_all();
    // Remembered here and told at the end, so that listeners to `finding_ended` see the storyboard
    // already empty.
    const bool was_finding = finding_ >= 0;
    finding_ = -1;
    stopping_ = false;
    finder_waits_ = false;
    shown_ = -1;
    shown_taken_ = false;
    preparing_paused_ = false;
    pages_.clear();
    if (was_finding) emit finding_ended();
}

bool Storyboard::looking_up() const {
    return std::any_of(pages_.begin(), pages_.end(), [](const StoryPage& page) { return !page.marks_known; });
}

void Storyboard::set_shown(int index, WorkingPage left) {
    const int before = shown_;
    shown_ = index;
    shown_taken_ = false;
    // The page left behind goes to the preparer before `prepare_around` runs, whose `keep_only`
    // then decides whether it is still wanted as a neighbour. Showing the same page again, or
    // leaving without a picture, keeps nothing.
    if (before >= 0 && before != index && !left.adjusted.empty()) preparer_.hold(before, std::move(left));
    else release_elsewhere(std::move(left));
    if (index >= 0) lookup_.look_up_first({index, readable_from(index, 1), readable_from(index, -1)});
    prepare_around();
}

// Pages set aside by `stop_finding` become pending again. If a page is still being found, its end
// calls `find_next`, so a second search is not started here.
void Storyboard::start_finding() {
    stopping_ = false;
    for (StoryPage& page : pages_)
        if (page.search == Search::stopped) page.search = Search::pending;
    if (finding_ < 0) find_next();
}

void Storyboard::stop_finding() {
    stopping_ = true;
    for (int i = 0; i < size(); ++i) {
        StoryPage& page = pages_[static_cast<std::size_t>(i)];
        // The page under way keeps its pending state until its findings arrive; `find_next` then
        // sees `stopping_` and ends the run. When finding was only waiting for marks, the next
        // lookup brings that about.
        if (page.search != Search::pending || i == finding_) continue;
        page.search = Search::stopped;
        emit page_changed(i);
    }
}

// Starts the first pending page whose marks are known. Pages still being looked up are passed
// over, not waited for: if page 0 is unknown and page 1 known, page 1 is found first, and page 0
// gets its turn on a later call, as each call begins again at 0.
void Storyboard::find_next() {
    finding_ = -1;
    finder_waits_ = false;
    if (!stopping_) {
        for (int i = 0; i < size(); ++i) {
            const StoryPage& page = pages_[static_cast<std::size_t>(i)];
            if (page.search != Search::pending || page.unreadable) continue;
            // The finder must know whether the page has marks of its own.
            if (!page.marks_known) {
                finder_waits_ = true;
                continue;
            }
            finding_ = i;
            finder_waits_ = false;
            // The last argument tells the finder whether the page is without marks of its own.
            finder_.find(i, page.path, width_, !page.has_marks());
            emit finding_started(i);
            return;
        }
        // Pending pages remain, but none can start yet. `finding_ended` is held back, and
        // `take_lookup` calls here again.
        if (finder_waits_) return;
    }
    stopping_ = false;
    emit finding_ended();
}

void Storyboard::take_findings(int index, const PageFindings& findings) {
    if (index < 0 || index >= size()) return;
    StoryPage& page = pages_[static_cast<std::size_t>(index)];
    page.search = Search::done;
    if (findings.unreadable) {
        // A reason already recorded is kept rather than replaced by the finder's.
        if (!page.unreadable) page.unreadable = findings.unreadable;
        emit page_changed(index);
        return;
    }
    page.working_size = findings.working_size;
    page.page_size = findings.page_size;
    // Saved marks are trusted only as far as the page really reaches.
    if (page.restored) page.panels = kept_on_page(page.panels, page.working_size);
    page.thumbnail = findings.thumbnail;
    // Whatever was marked meanwhile, by hand or otherwise, stays as it is.
    const bool adopt = !page.has_marks() && !findings.panels.empty();
    if (adopt) {
        page.panels = findings.panels;
        page.may_miss = findings.may_miss;
    }
    emit page_changed(index);
    if (adopt) emit panels_found(index);
}

// Each outcome makes the marks known, even a missing or broken file, since finding and preparing
// both wait for that. `replaces` remembers a file whose content was not taken over, so that
// `save_marks` copies it aside before writing.
void Storyboard::take_lookup(int index, const SavedLookup& found) {
    if (index < 0 || index >= size()) return;
    StoryPage& page = pages_[static_cast<std::size_t>(index)];
    page.marks_known = true;
    page.identity = found.identity;
    switch (found.state) {
    case SavedState::none:
        break;
    case SavedState::unreadable:
        page.marks_problem = found.problem;
        page.replaces = found.file;
        break;
    case SavedState::page_changed:
        page.changed_since_saved = true;
        page.replaces = found.file;
        break;
    case SavedState::usable: {
        const SavedMarks& marks = *found.marks;
        page.page_size = marks.page_size;
        // The file holds panels in the page's own pixels, so the working size must be worked out
        // first to convert them. `save_marks` converts back with the same two sizes.
        page.working_size = working_size_for(marks.page_size, width_);
        page.panels =
            with_timing(to_working_pixels(marks.panels, marks.page_size, page.working_size), marks.timing);
        page.hold_rate = marks.hold_rate;
        page.checked = marks.checked;
        page.colours = marks.colours;
        page.restored = true;
        break;
    }
    }
    emit page_changed(index);
    emit marks_known(index);
    // With a page under way, nothing is started here; its end calls `find_next` anyway.
    if (finder_waits_ && finding_ < 0) find_next();
    prepare_around();
}

void Storyboard::take_made(int index) {
    if (index < 0 || index >= size()) return;
    if (const WorkingPage* made = preparer_.made_page(index); made && made->unreadable) {
        // Copied out before the drop, as `made` points to what the preparer holds.
        const QString why = *made->unreadable;
        preparer_.drop(index);
        set_unreadable(index, why);
        // A page that cannot be made is nobody's neighbour.
        prepare_around();
    }
    emit page_made(index);
}

// Asks for no saving, since the window may merely be handing over what it holds; `marks_edited` is
// the call that does.
void Storyboard::set_marks(int index, const Panels& panels, const std::vector<cv::Point>& corners) {
    StoryPage& page = this->page(index);
    page.panels = panels;
    page.corners = corners;
    emit page_changed(index);
}

void Storyboard::set_checked(int index, bool checked) {
    StoryPage& page = this->page(index);
    page.checked = checked;
    // Checking answers every doubt the finder had about the page.
    if (checked) {
        clear_unsure(page.panels);
        page.may_miss = false;
    }
    emit page_changed(index);
    saver_.request(index);
}

void Storyboard::set_colours(int index, const ColourSettings& colours) {
    page(index).colours = colours;
    // A copy made with the colours before is of no use any more.
    preparer_.drop(index);
    // Makes the page again with the new colours if it is still wanted; a shown page already taken
    // by the window is not.
    prepare_around();
    emit page_changed(index);
    saver_.request(index);
}

void Storyboard::save_marks(int index) {
    if (index < 0 || index >= size()) return;
    StoryPage& page = pages_[static_cast<std::size_t>(index)];
    if (page.unreadable) return;
    // Without both sizes the panels cannot be converted to the page's own pixels.
    if (page.page_size.empty() || page.working_size.empty()) {
        emit marks_not_saved(index, QStringLiteral("the page has not been read yet"));
        return;
    }
    // Hashing reads the whole page file, so the identity is worked out once and kept for later
    // saves.
    if (!page.identity) page.identity = identify_page(page.path);
    if (!page.identity) {
        emit marks_not_saved(index, QStringLiteral("the page file cannot be read"));
        return;
    }
    // A marks file that was not written for these marks is copied aside
    // first; while it cannot be, it is not written over.
    QString spare;
    if (page.replaces) {
        if (keep_copy(*page.replaces))
            page.replaces.reset();
        else
            spare = *page.replaces;
    }
    const SavedMarks marks{page.name,         *page.identity,
                           page.page_size,    width_,
                           page.checked,      page.colours,
                           to_file_pixels(page.panels, page.page_size, page.working_size),
                           saved_timing(page.panels), page.hold_rate};
    const MarksWrite written = write_marks(page.path, marks, spare);
    if (written.failure) {
        emit marks_not_saved(index, *written.failure);
        return;
    }
    // The warnings about the old file end only after a successful write, and listeners are told
    // only if there was one.
    if (page.changed_since_saved || page.marks_problem) {
        page.changed_since_saved = false;
        page.marks_problem.reset();
        emit page_changed(index);
    }
}

void Storyboard::set_unreadable(int index, const QString& reason) {
    StoryPage& page = this->page(index);
    page.unreadable = reason;
    // Nothing left to find on it.
    if (page.search != Search::done && index != finding_) page.search = Search::done;
    emit page_changed(index);
}

// With 5 pages and `from` 3 the order is 4, 0, 1, 2, 3: the starting page comes last, so it is
// returned if it alone is unchecked. From -1 the walk begins at 0, and with no pages the loop does
// not run.
int Storyboard::next_unchecked(int from) const {
    for (int step = 1; step <= size(); ++step) {
        const int i = (from + step) % size();
        const StoryPage& page = pages_[static_cast<std::size_t>(i)];
        if (!page.unreadable && !page.checked) return i;
    }
    return -1;
}

// Does not go round: past either end the answer is -1.
int Storyboard::readable_from(int from, int step) const {
    for (int i = from + step; i >= 0 && i < size(); i += step)
        if (!pages_[static_cast<std::size_t>(i)].unreadable) return i;
    return -1;
}

int Storyboard::readable_count() const {
    int count = 0;
    for (const StoryPage& page : pages_) count += !page.unreadable;
    return count;
}

int Storyboard::checked_count() const {
    int count = 0;
    for (const StoryPage& page : pages_) count += !page.unreadable && page.checked;
    return count;
}

std::optional<WorkingPage> Storyboard::take_ready(int index) {
    if (index < 0 || index >= size() || !page(index).marks_known) return std::nullopt;
    std::optional<WorkingPage> working = preparer_.take_ready(index);
    // From now on `prepare_around` no longer asks for this page, which would otherwise be made a
    // second time while the window holds it.
    if (working && index == shown_) shown_taken_ = true;
    return working;
}

void Storyboard::pause_preparing() {
    preparing_paused_ = true;
    prepare_around();
}

void Storyboard::resume_preparing() {
    preparing_paused_ = false;
    prepare_around();
}

void Storyboard::prepare_around() {
    // The shown page first: the window waits for it.
    std::vector<int> wanted;
    if (shown_ >= 0) {
        // Wanted even while preparing is paused, because the window has nothing to show until it
        // comes.
        if (!shown_taken_) wanted.push_back(shown_);
        if (!preparing_paused_)
            for (const int step : {1, -1})
                if (const int neighbour = readable_from(shown_, step); neighbour >= 0) wanted.push_back(neighbour);
    }
    // Pages no longer wanted are let go before new ones are asked for, so their memory need not be
    // held alongside.
    preparer_.keep_only(wanted);
    for (const int index : wanted) {
        const StoryPage& page = this->page(index);
        // The colours to make it with come with its marks.
        if (page.unreadable || !page.marks_known) continue;
        preparer_.prepare(index, page.path, width_, page.colours);
    }
}

}  // namespace quadlift
