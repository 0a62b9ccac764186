/*
 * Joins the storyboard model to the window. Signals of the model and the export job arrive through
 * the constructor's connections and refresh the page list, the status row and the window's marks;
 * the list, the status row and the page keys send the user's actions back. The shown page's marks
 * exist twice, in the window and in the model: store_marks copies them to the model,
 * adopt_found_panels to the window. While waiting_ names a page, only its quick picture is shown,
 * so check page_ready before relying on the window's marks. Teardown takes the window off the
 * page's history before the pages go.
 */
#include "pages/storyboard_flow.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>

#include "app/quadlift.h"
#include "pages/animatic_launcher.h"
#include "pages/page_drop.h"
#include "pages/page_list.h"
#include "pages/story_status.h"
#include "shapes/unsure_panels.h"
#include "storyboard/page_order.h"

namespace quadlift {

StoryboardFlow::StoryboardFlow(Quadlift& app) : app_(app) {
    // The changed page may be the one waited for, whose quick picture then has to be drawn anew.
    connect(&model_, &Storyboard::page_changed, this, [this](int index) {
        update_item(index);
        if (index == waiting_) show_waiting_picture();
    });
    // A page's marks and its working page arrive by separate signals, so both lead to
    // page_arrived. The last marks file may be the one just read, which is why the notice about
    // unreadable ones is tried here.
    connect(&model_, &Storyboard::marks_known, this, [this](int index) {
        page_arrived(index);
        say_unreadable_marks();
    });
    connect(&model_, &Storyboard::page_made, this, [this](int index) { page_arrived(index); });
    connect(&model_, &Storyboard::panels_found, this, [this](int index) { adopt_found_panels(index); });
    // The row is a guarded pointer that turns null when the row is deleted, so a signal arriving
    // without one is dropped.
    connect(&model_, &Storyboard::finding_started, this, [this](int index) {
        if (status_row_) status_row_->show_finding(index, model_.size());
    });
    connect(&model_, &Storyboard::finding_ended, this, [this] {
        if (status_row_) status_row_->show_finding(-1, 0);
    });
    connect(&model_, &Storyboard::marks_not_saved, this, [this](int index, const QString& why) {
        app_.set_status(QStringLiteral("The marks of %1 could not be saved: %2").arg(model_.page(index).name, why));
    });
    connect(&export_job_, &ExportJob::page_started, this, [this](int index) {
        if (export_progress_)
            export_progress_->show_step(index, QStringLiteral("Exporting page %1 of %2").arg(index + 1).arg(model_.size()));
    });
    connect(&export_job_, &ExportJob::finished, this, [this](const ExportReport& report) { export_finished(report); });

    app_.root->setAcceptDrops(true);
    // The inner call captures the paths by value, since it runs from the event loop after this
    // callback has returned.
    app_.root->installEventFilter(new PageDrop(this, [this](const QStringList& paths) {
        // After the drop has finished: opening asks for the working width in a dialog of its own.
        QMetaObject::invokeMethod(this, [this, paths] { open(paths); }, Qt::QueuedConnection);
    }));
    animatic_ = std::make_unique<AnimaticLauncher>(app_, *this);
}

StoryboardFlow::~StoryboardFlow() {
    // The launcher reads the model and the window's marks, so it goes while both are whole.
    animatic_.reset();
    // The last marks are written while nothing they would tell of is being destroyed.
    QObject::disconnect(&model_, nullptr, this, nullptr);
    model_.save_waiting();
    QObject::disconnect(history_link_);
    // The window's marks must not point into the pages' histories that go with the model.
    app_.use_history(nullptr);
    remove_ui();
}

void StoryboardFlow::open(const QStringList& given) {
    // A running export keeps its storyboard; a request to open another is ignored until it ends.
    if (exporting()) return;
    // Decided before anything is cleared: when nothing given is a page, the image or storyboard
    // already open stays.
    const QStringList paths = pages_of(given);
    if (paths.isEmpty()) {
        app_.set_status(QStringLiteral("No pages to open: no JPEG, PNG or BMP files among %1").arg(given.join(QStringLiteral(", "))));
        return;
    }
    // The width has to be settled first, because model_.open takes it along with the paths.
    app_.prompt_upscale_width();
    app_.clear_image();  // leaves the storyboard open before, if any
    model_.open(paths, app_.upscale_width);
    // Both flags belong to one storyboard: the new one may give its own notice and has its own
    // search to start.
    unreadable_marks_told_ = false;
    find_when_shown_ = true;
    build_ui();
    for (int i = 0; i < model_.size(); ++i) update_item(i);
    show_first_page();
}

// Pages whose marks files cannot be read open without marks; the files stay
// as they are until the user changes those pages' marks. Told once every
// marks file is read and the first page is shown, whichever comes last.
void StoryboardFlow::say_unreadable_marks() {
    if (unreadable_marks_told_ || !page_ready() || model_.looking_up()) return;
    unreadable_marks_told_ = true;
    QStringList pages;
    int first = -1;
    for (int i = 0; i < model_.size(); ++i) {
        // Every affected page is named, but only the first one's reason is quoted: with pages 2
        // and 5 unreadable, the message lists both and explains page 2.
        if (!model_.page(i).marks_problem) continue;
        if (first < 0) first = i;
        pages << model_.page(i).name;
    }
    if (first < 0) return;
    const StoryPage& page = model_.page(first);
    if (pages.size() == 1)
        app_.set_status(QStringLiteral("The saved marks of %1 cannot be read (%2). The page opens without them; "
                                       "its marks file is left as it is.")
                            .arg(page.name, *page.marks_problem));
    else
        app_.set_status(QStringLiteral("The saved marks of %1 pages cannot be read (%2: %3). They open without "
                                       "them; their marks files are left as they are.")
                            .arg(pages.size())
                            .arg(pages.join(QStringLiteral(", ")), *page.marks_problem));
}

void StoryboardFlow::leave() {
    // With no storyboard open this does nothing, so the status line is not overwritten either.
    if (!active()) return;
    QObject::disconnect(history_link_);
    waiting_ = -1;
    came_from_ = -1;
    waiting_picture_.release();
    // Marks cannot be changed while a page is waited for; leaving in the middle of that must give
    // the frame back enabled.
    if (app_.selection_frame) app_.selection_frame->setEnabled(true);
    // The history belongs to a page of the model, so the window lets go of it before the model
    // closes.
    app_.use_history(nullptr);
    remove_ui();
    model_.close();
    app_.set_status(QStringLiteral("Load an image to begin"));
}

void StoryboardFlow::build_ui() {
    // Each part is made only if its pointer is null, while the page count and the switch are set
    // on every call.
    if (!list_) {
        auto* view_area = app_.display_frame->parentWidget();
        // The layout is found by its object name, so renaming "view_row" where it is made breaks
        // this lookup.
        auto* row = view_area->findChild<QBoxLayout*>(QStringLiteral("view_row"));
        list_ = new PageList(view_area);
        row->insertWidget(0, list_);
        list_->on_choose = [this](int index) { show_page(index); };
    }
    list_->set_count(model_.size());
    list_->show();
    if (!status_row_) {
        status_row_ = new StoryStatus(app_.main_area);
        app_.main_area->layout()->addWidget(status_row_);
        status_row_->on_cancel = [this] { stop_finding(); };
        status_row_->on_show_list = [this](bool shown) { show_list(shown); };
        animatic_->use_button(status_row_->animatic_button());
    }
    // If this changes the switch, its signal runs show_list(true), which agrees with the list
    // shown above.
    status_row_->list_switch()->setChecked(true);
    status_row_->show();
    if (!next_key_) {
        next_key_ = new QShortcut(QKeySequence(Qt::Key_PageDown), app_.root);
        connect(next_key_, &QShortcut::activated, this, [this] { next_page(); });
        previous_key_ = new QShortcut(QKeySequence(Qt::Key_PageUp), app_.root);
        connect(previous_key_, &QShortcut::activated, this, [this] { previous_page(); });
    }
}

// Deleting the objects turns these guarded pointers null. A second call, as from the destructor
// after leave(), then deletes nothing, and build_ui knows to make new ones.
void StoryboardFlow::remove_ui() {
    delete list_;
    delete status_row_;
    delete next_key_;
    delete previous_key_;
}

void StoryboardFlow::show_list(bool shown) {
    if (!list_) return;
    list_->setVisible(shown);
    // Setting the switch calls back into this method; by then it agrees with `shown`, so the
    // second pass stops here.
    if (status_row_ && status_row_->list_switch()->isChecked() != shown) status_row_->list_switch()->setChecked(shown);
}

void StoryboardFlow::finish_page() {
    if (refuse_while_preparing()) return;
    if (!app_.current_points.empty()) app_.complete_panel();
    const int shown = model_.shown();
    if (shown < 0) return;
    // Checking answers every doubt the finder had: the window's flags go as the model's do.
    const bool had_doubts = clear_unsure(app_.panels);
    model_.set_checked(shown, true);
    // Searched after the page is checked, so the page itself no longer counts as unchecked. A
    // negative result means none is left.
    const int next = model_.next_unchecked(shown);
    if (next < 0) {
        // Only needed when staying on this page, to redraw its outlines without the flags;
        // otherwise show_page brings in another page's marks.
        if (had_doubts && app_.selection_mode) app_.show_marks(added_look);
        app_.set_status(QStringLiteral("All %1 pages checked. Click '4. Convert & Export' to write every panel.")
                            .arg(model_.readable_count()));
        return;
    }
    show_page(next);
}

void StoryboardFlow::stop_finding() { model_.stop_finding(); }

void StoryboardFlow::colours_applied(const ColourSettings& settings) {
    const int shown = model_.shown();
    // Colours are kept only for a page that is really in the window, not for its quick picture.
    if (shown < 0 || !page_ready()) return;
    model_.set_colours(shown, settings);
    // The adjusted page replaced the one the outlines were drawn over.
    if (app_.selection_mode) app_.show_marks(added_look);
}

// The window's marks of the shown page, kept with the page.
void StoryboardFlow::store_marks() {
    const int shown = model_.shown();
    if (shown < 0 || shown >= model_.size()) return;
    // The unfinished corners go along, so a half-marked panel is kept with its page.
    model_.set_marks(shown, app_.panels, app_.current_points);
}

void StoryboardFlow::update_item(int index) {
    if (list_ && index >= 0 && index < model_.size()) list_->show_page_state(index, model_.page(index));
}

void StoryboardFlow::adopt_found_panels(int index) {
    // A page still being prepared takes the model's panels when it is there.
    if (index != model_.shown() || !page_ready() || !app_.panels.empty() || !app_.current_points.empty()) return;
    // Assigned directly rather than through a command, so no undo step is recorded here. Marks the
    // user has already made win: with even one corner clicked, the test above leaves the window
    // alone.
    app_.panels = model_.page(index).panels;
    app_.show_marks(added_look);
    say_where();
}

void StoryboardFlow::say_where() {
    const int shown = model_.shown();
    const StoryPage& page = model_.page(shown);
    QString what;
    // Restored pages are tested first, because they may have panels too and would otherwise be
    // announced as found. A page saved with no panels is also told "as saved" rather than as one
    // nobody has marked.
    if (page.restored && page.checked)
        what = QStringLiteral("%1 as saved, checked.").arg(panel_count_text(page.panels.size()));
    else if (page.restored)
        what = QStringLiteral("%1 as saved. Check each outline, correct a corner if needed, then click 'Finish "
                              "Selection'.")
                   .arg(panel_count_text(page.panels.size()));
    else if (!page.panels.empty())
        what = QStringLiteral("%1 found. Check each outline, correct a corner if needed, then click 'Finish "
                              "Selection'.")
                   .arg(panel_count_text(page.panels.size()));
    else if (page.search == Search::pending)
        what = QStringLiteral("Its panels are being found; click their corners to mark any yourself.");
    else
        what = QStringLiteral("No panels marked. Click the corners of each panel CLOCKWISE, or 'Find Panels'.");
    // Name and text are filled in by one call, so a percent sign and digit in a page's name is not
    // taken for a place to fill.
    app_.set_status(QStringLiteral("Page %1 of %2: %3. %4").arg(shown + 1).arg(model_.size()).arg(page.name, what));
}

// Counts what the model holds, leaving out unreadable pages as export_all does.
std::int64_t StoryboardFlow::panel_total() const {
    std::int64_t total = 0;
    for (int i = 0; i < model_.size(); ++i)
        if (!model_.page(i).unreadable) total += static_cast<std::int64_t>(model_.page(i).panels.size());
    return total;
}

int StoryboardFlow::pages_with_panels() const {
    int count = 0;
    // The condition adds 0 or 1, so a readable page with six panels counts once.
    for (int i = 0; i < model_.size(); ++i) count += !model_.page(i).unreadable && !model_.page(i).panels.empty();
    return count;
}

}  // namespace quadlift
