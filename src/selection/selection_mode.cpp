#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include "app/quadlift.h"
#include "view/image_label.h"

namespace quadlift {

namespace {

const char* const corner_names[] = {"top-left", "top-right", "bottom-right", "bottom-left"};

void pause_then_process_events(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    QCoreApplication::processEvents();
}

}  // namespace

void Quadlift::detect_panels() {
    if (adjusted_image.empty()) {
        set_status(QStringLiteral("Please load and adjust an image first"));
        return;
    }
    selection_mode = false;
    if (image_label) image_label->on_left_press = nullptr;
    destroy_selection_bar();
    panels.clear();
    current_points.clear();

    reset_view(false);
    show_selection_of_page();
    set_status(QStringLiteral("Preparing panel detection mode..."));
    flush_redraws();

    add_selection_controls();
    pause_then_process_events(selection_pause_ms[0]);
    // The bar has made the view smaller: fit the page again.
    display_image(selection_image);
    flush_redraws();
    pause_then_process_events(selection_pause_ms[1]);

    selection_mode = true;
    image_label->on_left_press = [this](QPoint at) { on_click(at); };
    image_label->on_right_press = [this](QPoint) { finish_selection(); };
    set_status(QStringLiteral("Click on corners CLOCKWISE to detect panel: top-left, top-right, "
                              "bottom-right, bottom-left. Right-click when done."));
}

void Quadlift::on_click(QPoint event) {
    if (!selection_mode) return;
    current_points.push_back(map_to_image(event));
    if (current_points.size() == 4) {
        add_panel();
        return;
    }
    draw_current_selection();
    set_status(QStringLiteral("Now click on the %1 corner of the panel (CLOCKWISE selection)")
                   .arg(QLatin1String(corner_names[current_points.size()])));
}

void Quadlift::add_panel() {
    Panel panel;
    std::copy_n(current_points.begin(), 4, panel.box.begin());
    panels.push_back(panel);
    redraw_selection(added_look);
    current_points.clear();
    display_image(selection_image);
    set_status(QStringLiteral("Panel %1 added. Click CLOCKWISE to define the next panel or click "
                              "'Finish Selection' when done.")
                   .arg(panels.size()));
}

void Quadlift::complete_panel() {
    if (current_points.size() < 3) return;
    while (current_points.size() < 4) current_points.push_back(current_points.back());
    add_panel();
}

void Quadlift::reset_selection() {
    current_points.clear();
    display_image(selection_image);
    set_status(QStringLiteral("Current selection reset. Click CLOCKWISE to start defining a new panel."));
}

void Quadlift::delete_last_panel() {
    if (panels.empty()) return;
    panels.pop_back();
    redraw_selection(deleted_look);
    display_image(selection_image);
    set_status(QStringLiteral("Last panel deleted. %1 panels remaining.").arg(panels.size()));
}

void Quadlift::clear_all_panels() {
    if (panels.empty()) {
        set_status(QStringLiteral("No panels to clear."));
        return;
    }
    if (!dialogs_->ask_yes_no(root, QStringLiteral("Clear All Panels"),
                              QStringLiteral("Are you sure you want to clear all panels?")))
        return;
    panels.clear();
    current_points.clear();
    show_selection_of_page();
    set_status(QStringLiteral("All panels cleared. Click CLOCKWISE to start defining new panels."));
}

void Quadlift::leave_selection_mode() {
    selection_mode = false;
    if (magnifier) magnifier->hide();
    if (image_label) image_label->on_left_press = nullptr;
    destroy_selection_bar();
}

void Quadlift::finish_selection() {
    if (!current_points.empty()) complete_panel();
    leave_selection_mode();
    if (!panels.empty())
        set_status(QStringLiteral("Selection complete. %1 panels defined with %2 resolution. Click "
                                  "'Convert & Export' to process.")
                       .arg(panels.size())
                       .arg(resolution_setting.value()));
    else
        set_status(QStringLiteral("No panels were defined. Click 'Detect Panels' to try again."));
}

}  // namespace quadlift
