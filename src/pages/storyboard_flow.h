#pragma once

#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>

#include <opencv2/core.hpp>

#include "storyboard/export_job.h"
#include "storyboard/storyboard.h"

class QShortcut;

namespace quadlift {

class AnimaticLauncher;
class PageList;
class ProgressWindow;
class Quadlift;
class StoryStatus;
struct ExportChoice;

// The window's side of a storyboard: opens the pages, shows one of them in
// selection mode with its own marks, steps from page to page, keeps the page
// list and the finding progress up to date, and exports every page.
class StoryboardFlow : public QObject {
public:
    explicit StoryboardFlow(Quadlift& app);
    ~StoryboardFlow() override;

    bool active() const { return model_.is_open(); }
    Storyboard& model() { return model_; }
    const Storyboard& model() const { return model_; }

    // Opens the pages (files, and the pictures of folders) as a storyboard:
    // the working width is asked once, the first readable page is shown, and
    // panels are found on all of them in the background.
    void open(const QStringList& paths);
    // Back to the page-at-a-time flow; the storyboard's pages and marks go.
    void leave();

    // Shows the page: at once when it was prepared, else as a quick picture
    // while its working page is made (see `page_ready`).
    void show_page(int index);
    void next_page();
    void previous_page();
    // The shown page is in the window, to be marked; false while it is still
    // being prepared (shown as a quick picture) and before a page is shown.
    bool page_ready() const { return model_.shown() >= 0 && waiting_ < 0; }
    // While the shown page is being prepared, says so on the status line and
    // answers true: the action asked for waits until the page is there.
    bool refuse_while_preparing();
    // "Finish Selection": the shown page is checked, the next one not checked is shown.
    void finish_page();
    void stop_finding();
    void show_list(bool shown);
    void colours_applied(const ColourSettings& settings);

    // "4. Convert & Export" with a storyboard open.
    void convert_and_export();
    bool exporting() const { return export_job_.running(); }
    std::int64_t panel_total() const;
    int pages_with_panels() const;
    AnimaticLauncher& animatic() { return *animatic_; }

private:
    void build_ui();
    void remove_ui();
    void show_first_page();
    // The page becomes the one shown, in selection mode with its own marks and
    // history; false (and the page marked unreadable) when it cannot be made.
    bool take_page(int index, WorkingPage working);
    // The shown page leaves the window: its marks kept with it, and its working
    // page handed back (nothing while it was still being prepared).
    WorkingPage let_go_of_shown_page();
    // Shows the quick picture of the page while its working page is made;
    // marks cannot be changed meanwhile.
    void wait_for(int index, cv::Mat quick);
    void show_waiting_picture();
    // The page waited for, or its marks, may have arrived.
    void page_arrived(int index);
    // The page waited for cannot be read: the page shown before comes back.
    void turn_away_from(int index);
    void start_finding_once();
    void store_marks();
    void update_item(int index);
    void adopt_found_panels(int index);
    void say_where();
    void say_unreadable_marks();
    void export_all(const ExportChoice& answer);
    void export_finished(const ExportReport& report);

    Quadlift& app_;
    Storyboard model_;
    QPointer<PageList> list_;
    QPointer<StoryStatus> status_row_;
    QPointer<QShortcut> next_key_, previous_key_;
    QMetaObject::Connection history_link_;
    // The page shown as a quick picture while its working page is made, -1
    // when none; the page shown before it; and the picture.
    int waiting_ = -1;
    int came_from_ = -1;
    cv::Mat waiting_picture_;
    // The window's history while it waits: nothing to undo or redo.
    QUndoStack waiting_history_;
    // Finding starts once the first page is in the window: until then the
    // window's own work has the cores.
    bool find_when_shown_ = false;
    bool unreadable_marks_told_ = false;
    ExportJob export_job_;
    std::unique_ptr<ProgressWindow> export_progress_;
    // What the running export writes, for its closing status line.
    QString export_folder_;
    std::int64_t export_total_ = 0;
    // Last: its window reads the model and the window's marks.
    std::unique_ptr<AnimaticLauncher> animatic_;
};

}  // namespace quadlift
