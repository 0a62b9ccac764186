/*
 * Shows the pages as a list of pictures with text and reports the user's choice. set_count makes
 * blank items, show_page_state fills them one by one, and select moves the highlight. Changes made
 * by code block the list's signals, so on_choose runs for the user's choices alone.
 */
#include "pages/page_list.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/look.h"
#include "storyboard/page_picture.h"
#include "storyboard/page_state.h"
#include "view/qt_image.h"

namespace quadlift {

namespace {

constexpr int strip_width = 260;
const QSize picture_size(64, 90);

}  // namespace

PageList::PageList(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("page_strip"));
    setFixedWidth(strip_width);
    // The strip may be as short as the view: it must never raise the window's minimum size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* title = new QLabel(QStringLiteral("Pages"), this);
    title->setFont(arial(11, true));
    column->addWidget(title);

    items_ = new QListWidget(this);
    items_->setObjectName(QStringLiteral("page_list"));
    items_->setIconSize(picture_size);
    items_->setSpacing(2);
    // Lets the list assume one size for all items, which makes laying out a long list cheaper.
    items_->setUniformItemSizes(true);
    items_->setWordWrap(true);
    items_->setAccessibleDescription(QStringLiteral("Click a page, or press Page Down and Page Up, to show it"));
    title->setBuddy(items_);
    column->addWidget(items_, 1);
    connect(items_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when no item is current, and on_choose may not be set yet.
        if (row >= 0 && on_choose) on_choose(row);
    });
}

void PageList::set_count(int count) {
    // Clearing the list changes its current row, which would otherwise be taken for a choice.
    const QSignalBlocker quiet(items_);
    items_->clear();
    for (int i = 0; i < count; ++i) items_->addItem(new QListWidgetItem(items_));
}

void PageList::show_page_state(int index, const StoryPage& page) {
    // An index outside the list gives null, and the call then does nothing.
    QListWidgetItem* item = items_->item(index);
    if (!item) return;
    item->setText(page.name + QLatin1Char('\n') + page_state_text(page));
    item->setToolTip(page.path);
    // Position and count go into the spoken name, so the items must all exist before their states
    // are shown.
    item->setData(Qt::AccessibleTextRole, page_accessible_name(page, index, items_->count()));
    item->setIcon(QIcon(to_pixmap(page_picture(page.thumbnail, page.panels, page.working_size))));
}

void PageList::select(int index) {
    // Otherwise setCurrentRow would call on_choose and begin another page change. With this, the
    // highlight can also be put back on the shown page after a refused choice.
    const QSignalBlocker quiet(items_);
    items_->setCurrentRow(index);
    if (QListWidgetItem* item = items_->item(index)) items_->scrollToItem(item);
}

}  // namespace quadlift
