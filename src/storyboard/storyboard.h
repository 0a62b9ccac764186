#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QStringList>

#include "storyboard/background_finder.h"
#include "storyboard/marks_lookup.h"
#include "storyboard/page_preparer.h"
#include "storyboard/page_state.h"
#include "storyboard/sidecar_saver.h"

namespace quadlift {

// The pages of a storyboard, each with its own marks and state, while the
// window shows one of them. The pages' marks files are read in the
// background, the shown page's first; then panels are found, one page after
// another; and the pages on either side of the shown one are prepared ahead.
class Storyboard : public QObject {
    Q_OBJECT
public:
    explicit Storyboard(QObject* parent = nullptr);
    ~Storyboard() override;

    // Replaces the pages with these. Their marks files are read in the
    // background (`marks_known`): a page whose marks file matches it gets its
    // marks, which the finder leaves alone; the others are still to be found.
    void open(const QStringList& paths, std::int64_t working_width);
    // Writes the marks still waiting and lets go of every page.
    void close();
    bool is_open() const { return !pages_.empty(); }
    int size() const { return static_cast<int>(pages_.size()); }
    StoryPage& page(int index) { return pages_.at(static_cast<std::size_t>(index)); }
    const StoryPage& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    std::int64_t working_width() const { return width_; }
    // Some page's marks file is still to be read.
    bool looking_up() const;
    // Called on a worker before each page's marks are looked up; for tests.
    void set_lookup_hook(std::function<void(const QString&)> hook) { lookup_.set_before_each(std::move(hook)); }

    // The page the window shows, -1 before one is shown. Its marks are looked
    // up first, and it and the readable pages on either side of it are
    // prepared (the shown one until the window takes it, see `take_ready`);
    // `left` is the working page of the page shown before, kept when it is one
    // of those.
    void set_shown(int index, WorkingPage left = {});
    int shown() const { return shown_; }

    // Finds the pages still to be found, one after another, each once its
    // marks are known.
    void start_finding();
    // The page being found is finished; no other is started.
    void stop_finding();
    bool finding() const { return (finder_.busy() || finder_waits_) && !stopping_; }
    // The page being found, -1 when none.
    int finding_page() const { return finding_; }

    // Marks of a page as the window holds them.
    void set_marks(int index, const Panels& panels, const std::vector<cv::Point>& corners);
    // The user changed the page's marks: its marks file is written soon.
    void marks_edited(int index) { saver_.request(index); }
    // Writes every marks file still waiting, now.
    void save_waiting() { saver_.flush(); }
    // Both are the user's doing, and written to the page's marks file.
    void set_checked(int index, bool checked);
    void set_colours(int index, const ColourSettings& colours);
    void set_unreadable(int index, const QString& reason);

    // The first page after `from`, going round, that is readable and not yet
    // checked; -1 when every readable page is checked.
    int next_unchecked(int from) const;
    // The nearest readable page after (step 1) or before (step -1) `from`; -1 when none.
    int readable_from(int from, int step) const;
    int readable_count() const;
    int checked_count() const;

    // The page's working page when it is made and its marks are known, for
    // the window to show; nothing otherwise (`page_made` and `marks_known`
    // tell when to ask again).
    std::optional<WorkingPage> take_ready(int index);
    // The page is made, or being made, ahead of need.
    bool preparing(int index) const { return preparer_.holds(index); }
    // The page is made and waits to be shown.
    bool prepared(int index) const { return preparer_.ready(index); }
    // Lets go of the pages prepared ahead (their memory with them), and
    // prepares none until `resume_preparing` but a shown page the window
    // waits for: for exporting.
    void pause_preparing();
    void resume_preparing();

signals:
    // The page's state, marks or picture changed.
    void page_changed(int index);
    // The page's marks file was read (or found missing): its marks are known.
    void marks_known(int index);
    // A page being prepared is made (or turned out unreadable).
    void page_made(int index);
    // Finding went on to this page (storyboard index).
    void finding_started(int index);
    // Found panels for a page without marks: the window adopts them when it
    // shows that page (the model already holds them).
    void panels_found(int index);
    // No page is being found any more (all found, or stopped).
    void finding_ended();
    // The page's marks could not be written to any marks file.
    void marks_not_saved(int index, const QString& why);

private:
    void find_next();
    void take_findings(int index, const PageFindings& findings);
    void take_lookup(int index, const SavedLookup& found);
    void take_made(int index);
    void save_marks(int index);
    // Prepares the shown page (until the window takes it) and its readable
    // neighbours whose marks are known, and lets go of every other page.
    void prepare_around();

    std::vector<StoryPage> pages_;
    std::int64_t width_ = 7000;
    int shown_ = -1;
    // The window took the shown page's working page.
    bool shown_taken_ = false;
    bool preparing_paused_ = false;
    int finding_ = -1;
    bool stopping_ = false;
    // Finding waits for the marks of the pages still to be found.
    bool finder_waits_ = false;
    MarksLookup lookup_;
    BackgroundFinder finder_;
    PagePreparer preparer_;
    SidecarSaver saver_{[this](int index) { save_marks(index); }};
};

}  // namespace quadlift
