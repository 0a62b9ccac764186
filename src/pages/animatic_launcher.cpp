/*
 * Keeps at most one animatic window, tied to the pages it was opened on. open() builds a panel
 * store for the storyboard or the loaded page, notes its identity and puts the window on top of
 * it. update() runs after status, page and mark changes: it sets the button's state and either
 * refreshes the window or closes it when the pages are no longer the same. store_ and window_ are
 * made together and dropped together.
 */
#include "pages/animatic_launcher.h"

#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>

#include "app/look.h"
#include "app/quadlift.h"
#include "pages/animatic_panels.h"
#include "pages/storyboard_flow.h"
#include "timing/animatic_window.h"
#include "timing/play_clock.h"

namespace quadlift {

namespace {

void style_animatic_button(QPushButton* button) {
    button->setObjectName(QStringLiteral("animatic_button"));
    button->setAccessibleDescription(QStringLiteral("Times and plays the panels (Ctrl+T)"));
    style_button(button, QStringLiteral("#f0f0f0"), QStringLiteral("black"), arial(9), 6, 1);
}

}  // namespace

AnimaticLauncher::AnimaticLauncher(Quadlift& app, StoryboardFlow& flow) : app_(app), flow_(flow) {
    key_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), app_.root);
    connect(key_, &QShortcut::activated, this, [this] { open(); });
    // Every action of the main window says what it did: the pages may have changed with it.
    status_watch_ = app_.status_var.addNotifier([this] { update(); });
    connect(&flow_.model(), &Storyboard::page_changed, this, [this] { update(); });
    connect(app_.mark_history, &QUndoStack::indexChanged, this, [this] { update(); });
    update();
}

AnimaticLauncher::~AnimaticLauncher() { close_window(); }

void AnimaticLauncher::use_button(QPushButton* button) {
    story_button_ = button;
    style_animatic_button(button);
    connect(button, &QPushButton::clicked, this, [this] { open(); });
    update();
}

// Held until open() next makes a window; one already open is left as it is.
void AnimaticLauncher::use_clock_for_next_window(std::unique_ptr<PlayClock> clock) { next_clock_ = std::move(clock); }

bool AnimaticLauncher::available() const {
    // A page whose marks are still being read would be timed without its panels.
    if (flow_.active()) return flow_.panel_total() > 0 && !flow_.model().looking_up();
    return !app_.original_image.empty() && !app_.panels.empty();
}

void AnimaticLauncher::update() {
    const bool can = available();
    // story_button_ is a QPointer and turns null if the button is destroyed first.
    if (story_button_) story_button_->setEnabled(can);
    if (!window_) return;
    // Other pages than the window's: its rows and history are of pages no longer there.
    if (flow_.active() != storyboard_ || store_->identity() != identity_) {
        close_window();
        return;
    }
    window_->refresh();
}

void AnimaticLauncher::open() {
    // Asked before available(), which is also false during the reading and would lead to the wrong
    // advice to mark panels first.
    if (flow_.active() && flow_.model().looking_up()) {
        app_.set_status(QStringLiteral("The pages' saved marks are still being read; open the animatic in a moment."));
        return;
    }
    if (!available()) {
        app_.set_status(QStringLiteral("Mark panels first: the animatic times the marked panels."));
        return;
    }
    // A window left from other pages goes first, so that the block below makes a fresh store and
    // window. One for the same pages is kept and merely brought to the front.
    if (window_ && (flow_.active() != storyboard_ || store_->identity() != identity_)) close_window();
    if (!window_) {
        storyboard_ = flow_.active();
        if (storyboard_) store_ = std::make_unique<StoryboardPanels>(app_, flow_);
        else store_ = std::make_unique<LoadedPagePanels>(app_);
        // Noted once, when the store is made; later comparisons show whether the pages have
        // changed since.
        identity_ = store_->identity();
        window_ = std::make_unique<AnimaticWindow>(*store_, app_.dialogs(), std::move(next_clock_));
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void AnimaticLauncher::close_window() {
    // The window was built on *store_, so it has to go before the store.
    window_.reset();
    store_.reset();
}

}  // namespace quadlift
