#pragma once

#include <memory>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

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

    void show_page(int index);
    void next_page();
    void previous_page();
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
    bool take_page(int index);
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
    ExportJob export_job_;
    std::unique_ptr<ProgressWindow> export_progress_;
    // What the running export writes, for its closing status line.
    QString export_folder_;
    std::int64_t export_total_ = 0;
    // Last: its window reads the model and the window's marks.
    std::unique_ptr<AnimaticLauncher> animatic_;
};

}  // namespace quadlift
