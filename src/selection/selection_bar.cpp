/*
 * Builds the bar of selection mode above the image view and takes it down again. The bar holds the
 * hint, the edit buttons, the magnifier switch and the resolution choice, and sits in an outer
 * frame that provides its margins. Its buttons and shortcuts call methods of Quadlift, and
 * selection_frame points to it for as long as it is in use. The window's main area, its view and
 * its workflow buttons must exist before the bar is added.
 */
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "app/bound.h"
#include "app/look.h"
#include "app/quadlift.h"

namespace quadlift {

void Quadlift::add_selection_controls() {
    auto* bar = new QFrame(root);
    bar->setObjectName(QStringLiteral("selection_frame"));
    paint(bar, LIGHT_BROWN, BROWN);
    paint_choices(bar, LIGHT_BROWN, QStringLiteral("black"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 5, 0, 0);
    column->setSpacing(0);

    auto* hint = new QLabel(
        QStringLiteral("Click on corners CLOCKWISE to detect panel: top-left → top-right → "
                       "bottom-right → bottom-left"),
        bar);
    hint->setFont(arial(10, true));
    paint(hint, LIGHT_BROWN, BROWN);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addSpacing(10);

    // Has no parent yet: the widgets put into it are created as children of the bar, and
    // addLayout() at the end hands the row to the column.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    // The resolution choice has a row of its own under the edit buttons: side
    // by side they would need more than the window's width.
    auto* choices = new QHBoxLayout;
    choices->setContentsMargins(10, 0, 10, 0);
    choices->setSpacing(10);
    choices->addStretch(1);
    struct Edit {
        QString text;
        QString background;
        void (Quadlift::*action)();
    };
    const Edit edits[] = {
        {QStringLiteral("Find Panels"), QStringLiteral("#f0f0f0"), &Quadlift::find_and_add_panels},
        {QStringLiteral("Reset Current Selection"), QStringLiteral("#f0f0f0"), &Quadlift::reset_selection},
        {QStringLiteral("Delete Last Panel"), QStringLiteral("#f0f0f0"), &Quadlift::delete_last_panel},
        {QStringLiteral("Clear All Panels"), QStringLiteral("#ffaaaa"), &Quadlift::clear_all_panels},
        {QStringLiteral("Finish Selection"), QStringLiteral("#f0f0f0"), &Quadlift::finish_selection},
    };
    row->addSpacing(5);
    for (const Edit& edit : edits) {
        auto* button = new QPushButton(edit.text, bar);
        style_button(button, edit.background, QStringLiteral("black"), arial(10, true), 6, 2);
        // The action is copied into the lambda because the table of edits is gone when this method
        // returns. With the bar as context, the connection ends when the bar is destroyed.
        QObject::connect(button, &QPushButton::clicked, bar, [this, action = edit.action] { (this->*action)(); });
        row->addWidget(button);
    }
    row->addStretch(1);

    auto* loupe = new QCheckBox(QStringLiteral("Magnifier"), bar);
    loupe->setObjectName(QStringLiteral("magnifier_check"));
    loupe->setAccessibleDescription(QStringLiteral("Shows the page around the pointer enlarged while marking corners"));
    paint(loupe, LIGHT_BROWN);
    bind_check(loupe, magnifier_on);
    // Switched off, a magnifier on screen goes away at once instead of staying until something
    // else hides it.
    QObject::connect(loupe, &QCheckBox::toggled, bar, [this](bool on) {
        if (!on && magnifier) magnifier->hide();
    });
    row->addWidget(loupe);
    row->addSpacing(10);

    auto* resolution = new QLabel(QStringLiteral("Resolution Setting:"), bar);
    paint(resolution, LIGHT_BROWN, BROWN);
    choices->addWidget(resolution);
    auto* group = new QButtonGroup(bar);
    const std::pair<QString, QString> modes[] = {
        {QStringLiteral("1080 tall (Default/Pan)"), QStringLiteral("1080 tall")},
        {QStringLiteral("1920 wide (Crane)"), QStringLiteral("1920 wide")},
        {QStringLiteral("Custom"), QStringLiteral("auto")},
    };
    // The first text is what the user reads, the second the value bound to the setting: choosing
    // "Custom" stands for "auto". The value also makes the object name, as in "resolution_auto".
    for (const auto& [text, value] : modes) {
        auto* radio = new QRadioButton(text, bar);
        radio->setObjectName(QStringLiteral("resolution_") + value);
        paint(radio, LIGHT_BROWN);
        group->addButton(radio);
        bind_radio(radio, resolution_setting, value);
        choices->addWidget(radio);
        // A label has one buddy, so the first button of the group gets it and the later ones leave
        // it alone.
        if (!resolution->buddy()) resolution->setBuddy(radio);
    }
    column->addLayout(row);
    column->addSpacing(5);
    column->addLayout(choices);
    column->addSpacing(5);

    // Directly above the image view, inside 10 px side margins and 5 px above and below.
    auto* margins = new QFrame(root);
    margins->setObjectName(QStringLiteral("selection_margins"));
    auto* around = new QVBoxLayout(margins);
    around->setContentsMargins(10, 5, 10, 5);
    // Makes the outer frame the parent of the bar, which destroy_selection_bar() relies on to
    // remove both.
    around->addWidget(bar);
    auto* column_of_root = static_cast<QVBoxLayout*>(main_area->layout());
    // The position is looked up from the frame around the view, so the bar lands directly above it
    // whatever else the column holds. The cast needs the main area's layout to be a QVBoxLayout.
    column_of_root->insertWidget(column_of_root->indexOf(display_frame->parentWidget()), margins);

    add_selection_shortcuts(bar);
    selection_frame = bar;

    // Tab reaches the bar where it sits, right after the workflow buttons, even
    // when the preview strip under the view was made before it.
    const auto workflow = main_area->findChild<QWidget*>(QStringLiteral("button_row"))->findChildren<QPushButton*>();
    // Needs at least one button in the workflow row: last() on an empty list is not allowed.
    QWidget* before = workflow.last();
    // Each control is linked behind the one before it, starting from the last workflow button.
    // Labels and frames that take no Tab focus are passed over without breaking the chain.
    for (QWidget* control : bar->findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(before, control);
            before = control;
        }
}

// Owned by the bar, so they work exactly while selection mode shows it.
void Quadlift::add_selection_shortcuts(QWidget* bar) {
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), bar);
    QObject::connect(find, &QShortcut::activated, bar, [this] { find_and_add_panels(); });
    auto* remove = new QShortcut(bar);
    remove->setKeys({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    QObject::connect(remove, &QShortcut::activated, bar, [this] { delete_panel_under_pointer(); });
}

void Quadlift::destroy_selection_bar() {
    if (selection_frame) {  // null when never created or already gone
        // The parent is the frame with the margins; deleting it takes the bar and its shortcuts
        // along. It is hidden first because deleteLater() waits for the event loop, and until then
        // the old bar would still take up room.
        selection_frame->parentWidget()->hide();
        selection_frame->parentWidget()->deleteLater();
        // mark_shown_page() builds a new bar when it finds null here.
        selection_frame = nullptr;
    }
}

}  // namespace quadlift
