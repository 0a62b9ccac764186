// Going from page to page: the shown page leaves the window with its marks,
// and the next comes in at once when it was prepared, else as a quick
// picture until its working page is made.
#include <QFrame>

#include "app/quadlift.h"
#include "intake/read_page.h"
#include "pages/page_list.h"
#include "pages/storyboard_flow.h"
#include "storyboard/page_picture.h"
#include "storyboard/quick_page.h"
#include "view/fit.h"
#include "view/image_label.h"

namespace quadlift {

// Tries the pages in order. show_page reports nothing back, so the model's shown index tells
// whether the page was taken: if page 0 is refused, the index is not 0 and page 1 is tried.
void StoryboardFlow::show_first_page() {
    for (int i = 0; i < model_.size(); ++i) {
        show_page(i);
        if (model_.shown() == i) return;
    }
    app_.set_status(QStringLiteral("None of the %1 pages can be read.").arg(model_.size()));
    start_finding_once();
}

// Switches to a page in two stages. The target is tested first, while the current page is still
// untouched, so a refusal leaves the window as it was. Only then is the current page let go, and
// the new one is either taken complete or waited for.
void StoryboardFlow::show_page(int index) {
    if (!active() || index < 0 || index >= model_.size()) return;
    if (index == model_.shown()) {
        if (list_) list_->select(index);
        return;
    }
    const StoryPage& page = model_.page(index);
    cv::Mat quick;
    // A quick picture is needed only when the page cannot be taken at once, because its working
    // page is not prepared or its marks are not known. Making it also tests the file: an empty
    // result marks the page unreadable.
    if (!page.unreadable && !(page.marks_known && model_.prepared(index))) {
        const cv::Size view =
            in_device_pixels(usable_view_size(app_.view_size()), app_.display_frame->devicePixelRatioF());
        quick = quick_page(page.path, page.page_size, view);
        if (quick.empty()) model_.set_unreadable(index, unreadable_reason(page.path));
    }
    if (page.unreadable) {
        app_.set_status(QStringLiteral("%1 cannot be read: %2").arg(page.name, *page.unreadable));
        // A click in the list has already moved the highlight, so it goes back to the page still
        // shown.
        if (list_) list_->select(model_.shown());
        return;
    }
    // Noted before the shown index changes; turn_away_from returns here if the new page fails.
    came_from_ = model_.shown();
    // The argument is evaluated before the call, so let_go_of_shown_page still finds the old page
    // as the shown one.
    model_.set_shown(index, let_go_of_shown_page());
    if (std::optional<WorkingPage> working = model_.take_ready(index)) {
        if (!take_page(index, std::move(*working))) turn_away_from(index);
        return;
    }
    wait_for(index, std::move(quick));
}

void StoryboardFlow::next_page() {
    if (!active()) return;
    // A page may prove unreadable only when it is tried. From page 2, if 3 is refused, the search
    // goes on from 3 rather than from the shown page, which would offer 3 again.
    for (int next = model_.readable_from(model_.shown(), 1); next >= 0; next = model_.readable_from(next, 1)) {
        show_page(next);
        if (model_.shown() == next) return;
    }
    app_.set_status(QStringLiteral("This is the last page."));
}

void StoryboardFlow::previous_page() {
    if (!active()) return;
    // The same walk with step -1; a negative result means no readable page is left on that side.
    for (int previous = model_.readable_from(model_.shown(), -1); previous >= 0;
         previous = model_.readable_from(previous, -1)) {
        show_page(previous);
        if (model_.shown() == previous) return;
    }
    app_.set_status(QStringLiteral("This is the first page."));
}

// Takes the shown page out of the window and returns its pictures for the model. With no page
// shown, or one still being waited for, the result is empty, as the window holds no finished
// pictures.
WorkingPage StoryboardFlow::let_go_of_shown_page() {
    WorkingPage left;
    if (model_.shown() < 0) return left;
    // Cut first, so that history changes during the switch are not stored as edits of this page.
    QObject::disconnect(history_link_);
    // A waiting page could not be edited, so its marks need no storing; only the wait and its
    // picture are dropped.
    if (waiting_ >= 0) {
        waiting_ = -1;
        waiting_picture_.release();
        app_.release_canvases();
        return left;
    }
    store_marks();
    left.decoded_size = model_.page(model_.shown()).page_size;
    left.original = std::move(app_.original_image);
    left.adjusted = std::move(app_.adjusted_image);
    left.reduced = app_.take_reduced_pictures();
    // Reduced pictures are kept only if they belong to the adjusted picture leaving with them;
    // stale ones would otherwise return with the page.
    if (!left.reduced.holds(left.adjusted)) left.reduced.clear();
    app_.original_image.release();
    app_.adjusted_image.release();
    app_.selection_image.release();
    return left;
}

bool StoryboardFlow::take_page(int index, WorkingPage working) {
    StoryPage& page = model_.page(index);
    if (working.unreadable) {
        model_.set_unreadable(index, *working.unreadable);
        return false;
    }
    waiting_ = -1;
    waiting_picture_.release();
    app_.release_canvases();
    app_.selection_image.release();
    app_.original_image = std::move(working.original);
    app_.adjusted_image = std::move(working.adjusted);
    if (working.reduced.holds(app_.adjusted_image)) app_.adopt_reduced_pictures(std::move(working.reduced));
    app_.processed_panels.clear();
    app_.preview_frame->hide();
    app_.image_path = page.path;
    app_.page_file_name = page.name;
    if (page.working_size != app_.original_image.size()) {
        page.working_size = app_.original_image.size();
        page.panels = kept_on_page(page.panels, page.working_size);
    }
    page.page_size = working.decoded_size;
    app_.decoded_size = working.decoded_size;
    app_.decoded_working_size = app_.original_image.size();
    app_.panels = page.panels;
    app_.current_points = page.corners;
    QObject::disconnect(history_link_);
    app_.use_history(page.history.get());
    history_link_ = connect(page.history.get(), &QUndoStack::indexChanged, this, [this] {
        store_marks();
        model_.marks_edited(model_.shown());
    });
    if (app_.selection_frame) app_.selection_frame->setEnabled(true);

    app_.reset_view(false);
    app_.mark_shown_page();
    if (list_) list_->select(index);
    say_where();
    say_unreadable_marks();
    start_finding_once();
    return true;
}

// Shows a page whose working pictures are not there yet. Its path, name and marks come in as in
// take_page, but the pictures are emptied and editing is shut off until page_arrived completes the
// change.
void StoryboardFlow::wait_for(int index, cv::Mat quick) {
    const StoryPage& page = model_.page(index);
    waiting_ = index;
    waiting_picture_ = std::move(quick);
    app_.release_canvases();
    app_.original_image.release();
    app_.adjusted_image.release();
    app_.selection_image.release();
    app_.processed_panels.clear();
    app_.preview_frame->hide();
    app_.image_path = page.path;
    app_.page_file_name = page.name;
    app_.panels = page.panels;
    app_.current_points = page.corners;
    // A separate history for the wait keeps undo and redo away from the page's own, which
    // take_page brings in later.
    app_.use_history(&waiting_history_);
    // Nothing on the page may change until it is there: the bar waits with it,
    // and a click on the picture says why nothing happens.
    app_.selection_mode = false;
    if (app_.magnifier) app_.magnifier->hide();
    if (app_.selection_frame) app_.selection_frame->setEnabled(false);
    app_.reset_view(false);
    // Relies on waiting_ and waiting_picture_, both set above.
    show_waiting_picture();
    if (list_) list_->select(index);
    app_.set_status(QStringLiteral("Page %1 of %2: %3 is being prepared; its panels can be marked in a moment.")
                        .arg(index + 1)
                        .arg(model_.size())
                        .arg(page.name));
}

// Does nothing unless a page is awaited. The quick picture can be empty, as show_page makes none
// for a page it believes prepared; the name and the mouse handlers are still set then.
void StoryboardFlow::show_waiting_picture() {
    if (waiting_ < 0) return;
    const StoryPage& page = model_.page(waiting_);
    if (!waiting_picture_.empty()) app_.display_image(page_picture(waiting_picture_, page.panels, page.working_size));
    if (!app_.image_label) return;
    app_.image_label->setAccessibleName(QStringLiteral("Page %1, being prepared").arg(page.name));
    app_.image_label->on_left_press = [this](QPoint) { refuse_while_preparing(); };
    app_.image_label->on_right_press = [this](QPoint) { refuse_while_preparing(); };
}

// True means that the action must stop and the user has been told why. Indexes start at 0 and
// people count from 1, so index 0 is called page 1.
bool StoryboardFlow::refuse_while_preparing() {
    if (!active() || waiting_ < 0) return false;
    app_.set_status(QStringLiteral("Page %1 is still being prepared; try again in a moment.").arg(waiting_ + 1));
    return true;
}

void StoryboardFlow::page_arrived(int index) {
    // Pages prepared ahead of time arrive here too; only the awaited one changes the window.
    if (index != waiting_) return;
    if (!model_.page(index).unreadable) {
        std::optional<WorkingPage> working = model_.take_ready(index);
        // Still being made, or its marks still being read.
        if (!working) return;
        if (take_page(index, std::move(*working))) return;
    }
    // Reached when the page was already marked unreadable or when take_page refused it.
    turn_away_from(index);
}

// Leaves a page that failed after it became the shown one. The reason goes into the status line
// last, because showing another page writes messages of its own that would replace it.
void StoryboardFlow::turn_away_from(int index) {
    const StoryPage& page = model_.page(index);
    const QString why = QStringLiteral("%1 cannot be read: %2").arg(page.name, page.unreadable.value_or(QString()));
    // A negative index, as when no page was shown before, counts as not moved. So does a page that
    // show_page refuses.
    auto went_to = [this](int to) {
        if (to < 0 || model_.page(to).unreadable) return false;
        show_page(to);
        return model_.shown() == to;
    };
    // The page shown before, else the nearest readable one.
    bool moved = went_to(came_from_);
    // If page 3 fails and there is nothing to go back to, the readable pages from 4 up are tried,
    // then those from 2 down.
    for (int i = model_.readable_from(index, 1); !moved && i >= 0; i = model_.readable_from(i, 1)) moved = went_to(i);
    for (int i = model_.readable_from(index, -1); !moved && i >= 0; i = model_.readable_from(i, -1)) moved = went_to(i);
    if (!moved) {
        // -1 stands for no page shown.
        model_.set_shown(-1, let_go_of_shown_page());
        app_.reset_view(true);
        app_.set_status(QStringLiteral("None of the %1 pages can be read.").arg(model_.size()));
        start_finding_once();
        return;
    }
    app_.set_status(why);
}

// Called once a page is in place or none can be shown, so finding does not compete with the first
// page. The flag is cleared before the start, so later page changes do not start it again.
void StoryboardFlow::start_finding_once() {
    if (!find_when_shown_) return;
    find_when_shown_ = false;
    model_.start_finding();
}

}  // namespace quadlift
