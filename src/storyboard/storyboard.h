#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QObject>
#include <QStringList>

#include "storyboard/background_finder.h"
#include "storyboard/page_preparer.h"
#include "storyboard/page_state.h"
#include "storyboard/sidecar_saver.h"

namespace quadlift {

// The pages of a storyboard, each with its own marks and state, while the
// window shows one of them. Pages are found in the background, one after
// another, and one page is prepared ahead of the shown one.
class Storyboard : public QObject {
    Q_OBJECT
public:
    explicit Storyboard(QObject* parent = nullptr);
    ~Storyboard() override;

    // Replaces the pages with these. A page whose marks file matches it
    // opens with its marks, which the finder leaves alone; the others are
    // still to be found.
    void open(const QStringList& paths, std::int64_t working_width);
    // Writes the marks still waiting and lets go of every page.
    void close();
    bool is_open() const { return !pages_.empty(); }
    int size() const { return static_cast<int>(pages_.size()); }
    StoryPage& page(int index) { return pages_.at(static_cast<std::size_t>(index)); }
    const StoryPage& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    std::int64_t working_width() const { return width_; }

    // The page the window shows, -1 before one is shown. Finding skips
    // nothing for it, but its found panels go to the window (see `found`).
    int shown() const { return shown_; }
    void set_shown(int index) { shown_ = index; }

    // Finds the pages still to be found, one after another.
    void start_finding();
    // The page being found is finished; no other is started.
    void stop_finding();
    bool finding() const { return finder_.busy() && !stopping_; }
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

    // The working page of a page: the one prepared ahead when it is that
    // page, else made now.
    WorkingPage take_working(int index);
    // Starts making this page ahead of need (nothing for an unreadable one).
    void prepare(int index);
    void drop_prepared() { preparer_.drop(); }
    int prepared() const { return preparer_.index(); }
    bool prepared_ready() const { return preparer_.ready(); }
    // Waits for the page being prepared and takes it when it is this page.
    std::optional<WorkingPage> take_prepared(int index) { return preparer_.take(index); }

signals:
    // The page's state, marks or picture changed.
    void page_changed(int index);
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
    void restore_marks(StoryPage& page);
    void save_marks(int index);

    std::vector<StoryPage> pages_;
    std::int64_t width_ = 7000;
    int shown_ = -1;
    int finding_ = -1;
    bool stopping_ = false;
    BackgroundFinder finder_;
    PagePreparer preparer_;
    SidecarSaver saver_{[this](int index) { save_marks(index); }};
};

}  // namespace quadlift
