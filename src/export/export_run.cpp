/*
 * Runs the export command from marked panels to JPEG files. Control passes from the entry method
 * to conversion, then to the dialog, then to writing, and a failed or cancelled step ends the run
 * with a status message. The converted pictures travel between the steps in processed_panels,
 * which conversion clears and refills, so writing must come after a conversion that returned true.
 * An active storyboard takes over the whole command.
 */
#include <optional>

#include <QFrame>

#include "app/busy_cursor.h"
#include "app/quadlift.h"
#include "app/wording.h"
#include "export/export_dialog.h"
#include "export/numbering.h"
#include "export/panel_files.h"
#include "export/rectify.h"
#include "pages/storyboard_flow.h"

namespace quadlift {

void Quadlift::convert_and_export_panels() {
    if (story_->active()) {
        story_->convert_and_export();
        return;
    }
    if (panels.empty()) {
        set_status(QStringLiteral("Please detect panels first"));
        return;
    }
    // Runs before selection mode is left and before conversion reads the panels, so that corners
    // still being marked can take part in this export.
    if (selection_mode && !current_points.empty()) complete_panel();
    leave_selection_mode();
    // Converting ahead of the dialog reports an unusable panel before the user has picked a name
    // and folder.
    if (!convert_panels()) return;

    const ExportChoice answer = show_export_dialog();
    // Past this check both optionals hold non-empty text, which write_processed_panels relies on
    // when it dereferences them.
    if (!answer.base_name || answer.base_name->isEmpty() || !answer.directory || answer.directory->isEmpty()) {
        set_status(QStringLiteral("Export cancelled."));
        return;
    }
    write_processed_panels(answer);
}

// Stops at the first panel that cannot be straightened and returns false; processed_panels then
// holds just the panels before it, so the result must be checked before writing.
bool Quadlift::convert_panels() {
    set_status(QStringLiteral("Converting panels to perfect rectangles..."));
    // The loop below keeps the window from repainting, so the message has to be drawn now.
    flush_redraws();
    processed_panels.clear();
    const std::string mode = resolution_setting.value().toStdString();
    std::optional<BusyCursor> busy(std::in_place);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        auto rectified = rectify_panel(panels[i], adjusted_image, mode);
        if (!rectified) {
            set_status(QStringLiteral("Panel %1 cannot be converted: its corners enclose no area at %2 "
                                      "resolution. Delete or re-mark it and try again.")
                           .arg(i + 1)
                           .arg(resolution_setting.value()));
            return false;
        }
        processed_panels.push_back(std::move(*rectified));
    }
    update_panel_previews();
    return true;
}

void Quadlift::write_processed_panels(const ExportChoice& answer) {
    const QString& base = *answer.base_name;
    const QString& directory = *answer.directory;
    set_status(QStringLiteral("Exporting panels..."));
    flush_redraws();
    BusyCursor writing;

    const bool continuing = answer.numbering_mode == QStringLiteral("continue");
    std::int64_t first = answer.start_number;
    // The chosen start number is now just the fallback: with 007 the highest in the folder and
    // three panels, first becomes 8 and last 10.
    if (continuing) {
        const auto names = list_file_names(directory);
        // No list means the folder could not be read; an empty list is fine and keeps the start
        // number.
        if (!names) {
            set_status(QStringLiteral("Export failed: cannot list the files in %1").arg(directory));
            return;
        }
        const auto count = static_cast<std::int64_t>(processed_panels.size());
        const auto continued = continued_first_number(*names, base.toStdString(), count, first);
        if (!continued) {
            set_status(QStringLiteral("Export failed: the files in %1 already carry the highest "
                                      "number there can be")
                           .arg(directory));
            return;
        }
        first = *continued;
    }

    const WriteReport report = write_panel_files(processed_panels, directory, base, first);
    const auto count = static_cast<std::int64_t>(processed_panels.size());
    const std::int64_t last = first + count - 1;
    const QString mode_text = resolution_setting.value();
    if (report.first_failure) {
        // Directory and reason go into one arg call, so a "%1" inside a folder name is not taken
        // for a place marker.
        set_status(QStringLiteral("Exported %1 of %2 to %3; could not write %4")
                       .arg(report.written)
                       .arg(counted_panels(count))
                       .arg(directory, *report.first_failure));
    } else if (continuing) {
        set_status(QStringLiteral("Exported %1 panels to %2 with %3 resolution (panels %4-%5)")
                       .arg(count)
                       .arg(directory, mode_text,
                            QString::fromStdString(format_file_number(first)),
                            QString::fromStdString(format_file_number(last))));
    } else {
        set_status(QStringLiteral("Exported %1 panels to %2 with %3 resolution").arg(count).arg(directory, mode_text));
    }
    show_page_with_outlines(exported_look);
}

}  // namespace quadlift
