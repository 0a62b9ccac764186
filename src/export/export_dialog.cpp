/*
 * Builds the modal dialog that asks how panels are to be exported, and returns the answer as an
 * ExportChoice. Quadlift::show_export_dialog picks a starting folder, runs the dialog and hands
 * back its choice. Check boxes, numbering and start number are bound to properties of the
 * application object, and the handlers read those properties rather than the widgets. Base name
 * and folder live in plain text fields until on_run has checked them. Only on_run fills the
 * choice, so any other way out leaves it at its defaults.
 */
#include "export/export_dialog.h"

#include <climits>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/bound.h"
#include "app/look.h"
#include "app/quadlift.h"
#include "intake/page_file.h"
#include "pages/storyboard_flow.h"

namespace quadlift {

// The range is opened up far beyond 1..999 because QSpinBox refuses typed numbers outside it; the
// narrower limits for the arrows are kept by stepBy and stepEnabled.
StartNumberBox::StartNumberBox(QWidget* parent) : QSpinBox(parent) { setRange(INT_MIN + 1, INT_MAX); }

// Clamps the result, not the step, so a number typed outside the limits comes back to the nearest
// one: a step down from 5000 lands on 999, a step up from -5 on 1. Page Up moves by ten, so 995
// goes to 999.
void StartNumberBox::stepBy(int steps) { setValue(std::clamp(value() + steps, 1, 999)); }

// Has to agree with the limits in stepBy. At 1 or below only the up arrow works, at 999 or above
// only the down arrow, which always leaves a way back into the range.
QAbstractSpinBox::StepEnabled StartNumberBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < 999) enabled |= StepUpEnabled;
    if (value() > 1) enabled |= StepDownEnabled;
    return enabled;
}

namespace {

// The shared fixed width makes the fields of the different rows start at the same left edge.
QLabel* row_label(const QString& text, QWidget* parent, const QString& brown) {
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(chars_wide(label, 18));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    paint(label, QStringLiteral("#D2B48C"), brown);
    return label;
}

// Returns an empty row that already sits in the column, with its gap below, so rows appear in the
// order of the calls. Spacing inside a row is zero; callers add each gap themselves.
QHBoxLayout* add_row(QVBoxLayout* column, int space_below = 15) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row);
    column->addSpacing(space_below);
    return row;
}

}  // namespace

ExportDialog::ExportDialog(Quadlift& app) : QDialog(app.root), app_(app) {
    setWindowTitle(QStringLiteral("Export Panels"));
    const int pages = app.storyboard_pages();
    // With fewer than two pages the page choice is left out and all_pages_ stays null, so later
    // code tests the pointer before using it.
    const bool choose_pages = pages >= 2;
    // The size is fixed, so the extra row for the page choice needs its 40 pixels added here.
    setFixedSize(500, choose_pages ? 440 : 400);
    setModal(true);
    const QString& brown = app.BROWN;
    const QString& light = app.LIGHT_BROWN;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("export_body"));
    paint(body, light, brown);
    paint_choices(body, light, brown);
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Export Panel Settings"), body);
    title->setFont(arial(12, true));
    title->setAlignment(Qt::AlignHCenter);
    paint(title, light, brown);
    add_row(column)->addWidget(title);

    auto* base_row = add_row(column);
    auto* base_label = row_label(QStringLiteral("Base name for files:"), body, brown);
    base_field_ = new QLineEdit(app.last_base_name, body);
    base_field_->setObjectName(QStringLiteral("base_name"));
    base_field_->setMinimumWidth(chars_wide(base_field_, 30) / 2);
    base_label->setBuddy(base_field_);
    base_row->addWidget(base_label);
    base_row->addWidget(base_field_, 1);
    base_row->addSpacing(5);

    auto* directory_row = add_row(column);
    auto* directory_label = row_label(QStringLiteral("Save to directory:"), body, brown);
    directory_field_ = new QLineEdit(app.last_export_dir, body);
    directory_field_->setObjectName(QStringLiteral("directory"));
    directory_label->setBuddy(directory_field_);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), body);
    style_button(browse, brown, QStringLiteral("white"), font(), 6, 2);
    // Qt makes push buttons in a dialog auto-default, and such a button takes Return for itself
    // when it has the focus. Turned off, the key travels on to keyPressEvent.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { browse_directory(); });
    directory_row->addWidget(directory_label);
    directory_row->addWidget(directory_field_, 1);
    directory_row->addSpacing(5);
    directory_row->addWidget(browse);

    auto* start_row = add_row(column);
    custom_start_ = new QCheckBox(QStringLiteral("Custom start number:"), body);
    custom_start_->setObjectName(QStringLiteral("custom_start"));
    paint(custom_start_, light, brown);
    bind_check(custom_start_, app.use_custom_start_number);
    start_box_ = new StartNumberBox(body);
    start_box_->setObjectName(QStringLiteral("start_number"));
    start_box_->setFixedWidth(chars_wide(start_box_, 6) + 24);
    start_box_->setAccessibleName(QStringLiteral("Start number"));
    bind_spin(start_box_, app.custom_start_number);
    // toggle_custom_start reads the property, not the check box, so the property must already hold
    // the new state. Qt calls slots in the order they were connected, which is why bind_check
    // stands first.
    connect(custom_start_, &QCheckBox::toggled, this, [this] { toggle_custom_start(); });
    start_row->addWidget(custom_start_);
    start_row->addSpacing(5);
    start_row->addWidget(start_box_);
    start_row->addStretch(1);

    auto* numbering_row = add_row(column);
    auto* numbering_label = row_label(QStringLiteral("Numbering mode:"), body, brown);
    auto* overwrite = new QRadioButton(QStringLiteral("Overwrite/Replace"), body);
    auto* carry_on = new QRadioButton(QStringLiteral("Continue Sequence"), body);
    overwrite->setObjectName(QStringLiteral("overwrite"));
    carry_on->setObjectName(QStringLiteral("continue"));
    for (auto* radio : {overwrite, carry_on}) paint(radio, light, brown);
    bind_radio(overwrite, app.export_numbering_mode, QStringLiteral("overwrite"));
    bind_radio(carry_on, app.export_numbering_mode, QStringLiteral("continue"));
    numbering_label->setBuddy(overwrite);
    numbering_row->addWidget(numbering_label);
    numbering_row->addWidget(overwrite);
    numbering_row->addSpacing(10);
    numbering_row->addWidget(carry_on);
    numbering_row->addStretch(1);

    if (choose_pages) {
        auto* pages_row = add_row(column);
        auto* pages_label = row_label(QStringLiteral("Pages:"), body, brown);
        all_pages_ = new QRadioButton(QStringLiteral("All pages (%1)").arg(pages), body);
        auto* this_page = new QRadioButton(QStringLiteral("This page"), body);
        all_pages_->setObjectName(QStringLiteral("all_pages"));
        this_page->setObjectName(QStringLiteral("this_page"));
        // A group of their own: the numbering choice shares their parent.
        auto* group = new QButtonGroup(this);
        for (auto* radio : {all_pages_, this_page}) {
            paint(radio, light, brown);
            group->addButton(radio);
        }
        // Must stay before the connect below: update_summary writes to summary_, which is not
        // created until further down.
        all_pages_->setChecked(true);
        pages_label->setBuddy(all_pages_);
        pages_row->addWidget(pages_label);
        pages_row->addWidget(all_pages_);
        pages_row->addSpacing(10);
        pages_row->addWidget(this_page);
        pages_row->addStretch(1);
        // Listening to one button is enough. The two exclude each other, so choosing either one
        // toggles all_pages_.
        connect(all_pages_, &QRadioButton::toggled, this, [this] { update_summary(); });
    }

    auto* remember = new QCheckBox(QStringLiteral("Remember these settings"), body);
    remember->setObjectName(QStringLiteral("remember"));
    paint(remember, light, brown);
    bind_check(remember, app.remember_export_settings);
    add_row(column, 20)->addWidget(remember);

    summary_ = new QLabel(body);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setAlignment(Qt::AlignLeft);
    paint(summary_, light, brown);
    update_summary();
    add_row(column)->addWidget(summary_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), body);
    style_button(cancel, QStringLiteral("#f0f0f0"), QStringLiteral("black"), arial(11), 4, 2, 10);
    auto* run = new QPushButton(QStringLiteral("Run"), body);
    style_button(run, QStringLiteral("#ccffcc"), QStringLiteral("black"), arial(11, true), 4, 2, 10);
    // Cancel gives up Return as well, so pressing it there runs the export just as it does
    // elsewhere in the dialog.
    for (auto* button : {cancel, run}) button->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { on_cancel(); });
    connect(run, &QPushButton::clicked, this, [this] { on_run(); });
    buttons->addWidget(cancel);
    buttons->addSpacing(5);
    buttons->addWidget(run);
    column->addLayout(buttons);


    // The toggled signal comes only with a change, so the box's first visibility has to be set by
    // hand.
    toggle_custom_start();
    // With the old name selected, typing replaces it at once.
    base_field_->selectAll();
    base_field_->setFocus();
}

// Counts either the whole storyboard or the panels of the shown page. The page count comes from
// pages_with_panels, so it can differ from the number on the "All pages" button, which is
// storyboard_pages.
void ExportDialog::update_summary() {
    const QString resolution = app_.resolution_setting.value();
    if (all_pages_ && all_pages_->isChecked()) {
        const StoryboardFlow& story = app_.storyboard();
        summary_->setText(QStringLiteral("Ready to export %1 panels from %2 pages.\nResolution: %3")
                              .arg(story.panel_total())
                              .arg(story.pages_with_panels())
                              .arg(resolution));
        return;
    }
    summary_->setText(QStringLiteral("Ready to export %1 panels.\nResolution: %2").arg(app_.panels.size()).arg(resolution));
}

void ExportDialog::browse_directory() {
    const QString chosen = app_.dialogs().choose_directory(
        this, QStringLiteral("Select Directory to Save Panels"), directory_field_->text());
    // An empty answer means no folder was picked, and what the field held is kept.
    if (!chosen.isEmpty()) directory_field_->setText(chosen);
}

// Hiding the box does not reset its number; on_run uses 1 instead for as long as the option is
// off.
void ExportDialog::toggle_custom_start() { start_box_->setVisible(app_.use_custom_start_number.value()); }

// Each failed check returns before anything is stored and leaves the dialog open. Once all have
// passed, the choice is filled before accept() ends exec(), since show_export_dialog reads it
// right after.
void ExportDialog::on_run() {
    const QString base = base_field_->text();
    const QString directory = directory_field_->text();
    const bool custom = app_.use_custom_start_number.value();
    // An empty box, for example, is no acceptable number. The test is skipped while the custom
    // start is off, because the hidden box plays no part then.
    if (custom && !start_box_->hasAcceptableInput()) return;

    // Trimming serves only the test for a blank name; the name is kept as typed, spaces included.
    if (base.trimmed().isEmpty()) {
        app_.dialogs().show_error(this, QStringLiteral("Invalid Name"),
                                  QStringLiteral("Please enter a base name for files."));
        return;
    }
    // The folder must already exist, as the dialog does not create one.
    if (directory.trimmed().isEmpty() || !QFileInfo(directory).isDir()) {
        app_.dialogs().show_error(this, QStringLiteral("Invalid Directory"),
                                  QStringLiteral("Please select a valid directory."));
        return;
    }
    choice_ = ExportChoice{base, directory, app_.export_numbering_mode.value(),
                           custom ? app_.custom_start_number.value() : 1, all_pages_ && all_pages_->isChecked()};
    // The tick decides only about the name and the folder. Without it this export still uses them,
    // but the next dialog opens with the earlier ones.
    if (app_.remember_export_settings.value()) {
        app_.last_base_name = base;
        app_.last_export_dir = directory;
        say(QStringLiteral("Saving settings: base_name=%1, dir=%2").arg(base, directory));
    }
    accept();
}

// Leaves choice_ untouched, so its base name and directory stay unset, which is how the caller can
// tell a cancel.
void ExportDialog::on_cancel() { reject(); }

ExportChoice Quadlift::show_export_dialog() {
    say(QStringLiteral("Current settings: base_name=%1, export_dir=%2").arg(last_base_name, last_export_dir));
    // Has to happen before the dialog is built, because its constructor copies last_export_dir
    // into the field. The folder is stored on the application itself, so it stays there after a
    // cancel too.
    if (last_export_dir.isEmpty() && image_path && !image_path->isEmpty()) {
        last_export_dir = directory_part(*image_path);
        say(QStringLiteral("Using image path as default for export: %1").arg(last_export_dir));
    }
    ExportDialog dialog(*this);
    dialog.exec();
    // The choice is returned by value, as the dialog is destroyed when this function ends.
    return dialog.choice();
}

// Return anywhere in the dialog, whatever has the focus, does what "Run" does.
void ExportDialog::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to QDialog,
    // where Escape rejects the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        on_run();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quadlift
