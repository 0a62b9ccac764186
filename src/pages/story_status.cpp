/*
 * Lays out one row with the page list switch and the Animatic button at its left and the finding
 * progress with Cancel at its right. The user's presses leave through the two public callbacks,
 * and progress comes in through show_finding, which the constructor calls once so that a new row
 * starts with the progress hidden. The Animatic button gets no action here; its accessor hands it
 * out to be connected elsewhere.
 */
#include "pages/story_status.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

#include "app/look.h"

namespace quadlift {

StoryStatus::StoryStatus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("story_status"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 10, 2);
    row->setSpacing(8);

    list_switch_ = new QPushButton(QStringLiteral("Page List"), this);
    list_switch_->setObjectName(QStringLiteral("page_list_switch"));
    list_switch_->setCheckable(true);
    // Set before the connection below, so the starting state calls nobody back.
    list_switch_->setChecked(true);
    list_switch_->setAccessibleDescription(QStringLiteral("Shows or hides the list of pages"));
    style_button(list_switch_, QStringLiteral("#f0f0f0"), QStringLiteral("black"), arial(9), 6, 1);
    connect(list_switch_, &QPushButton::toggled, this, [this](bool on) {
        // An empty std::function throws when called, so the switch does nothing until on_show_list
        // is set.
        if (on_show_list) on_show_list(on);
    });
    row->addWidget(list_switch_);
    animatic_ = new QPushButton(QStringLiteral("Animatic"), this);
    row->addWidget(animatic_);
    row->addStretch(1);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("finding_progress"));
    progress_->setTextVisible(true);
    progress_->setMinimumWidth(260);
    row->addWidget(progress_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel_finding"));
    cancel_->setAccessibleDescription(QStringLiteral("Stops finding panels; pages not yet found are left to mark by hand"));
    style_button(cancel_, QStringLiteral("#f0f0f0"), QStringLiteral("black"), arial(9), 6, 1);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (on_cancel) on_cancel();
    });
    row->addWidget(cancel_);
    show_finding(-1, 0);
}

void StoryStatus::show_finding(int page, int count) {
    const bool finding = page >= 0;
    progress_->setVisible(finding);
    cancel_->setVisible(finding);
    if (!finding) return;
    // Pages count from zero inside and from one in the text: page 3 of 10 reads "page 4 of 10"
    // while the bar stands at 3, the pages already passed.
    const QString text = QStringLiteral("Finding panels: page %1 of %2").arg(page + 1).arg(count);
    // The range goes first, because a progress bar ignores a value outside its current range.
    progress_->setRange(0, count);
    progress_->setValue(page);
    progress_->setFormat(text);
    // A progress bar's name is read out before its value: the text says both.
    progress_->setAccessibleName(text);
}

}  // namespace quadlift
