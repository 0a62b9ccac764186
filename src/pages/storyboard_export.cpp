/*
 * Carries an export from the button to the closing status line. convert_and_export settles the
 * window's marks and previews, asks for the export choice, and either writes the shown page or
 * passes the storyboard to export_all. That gathers the pages into a list, fixes the first number
 * and starts export_job_, whose end arrives in export_finished. Preparing pages is paused in
 * between, so each way out of export_all that starts no job has to resume it, and export_finished
 * does so after a job.
 */
#include <QDir>

#include "app/quadlift.h"
#include "export/export_dialog.h"
#include "export/numbering.h"
#include "export/panel_files.h"
#include "pages/storyboard_flow.h"

namespace quadlift {

namespace {

// Both optionals must hold a non-empty text. export_all dereferences them without a further test,
// so it may only be given an answer that passed here.
bool answered(const ExportChoice& answer) {
    return answer.base_name && !answer.base_name->isEmpty() && answer.directory && !answer.directory->isEmpty();
}

}  // namespace

void StoryboardFlow::convert_and_export() {
    if (exporting() || refuse_while_preparing()) return;
    if (model_.looking_up()) {
        app_.set_status(QStringLiteral("The pages' saved marks are still being read; export in a moment."));
        return;
    }
    // Three corners are enough to ask for a panel before anything is converted; one or two stay
    // unfinished corners.
    if (app_.current_points.size() >= 3) app_.complete_panel();
    if (panel_total() == 0) {
        app_.set_status(QStringLiteral("Please detect panels first"));
        return;
    }
    // The preview strip shows the shown page's panels, whichever pages are written.
    if (!app_.panels.empty() && !app_.convert_panels()) return;
    // Other pages have panels but the shown one has none, so previews left from earlier are taken
    // off the strip.
    if (app_.panels.empty()) {
        app_.processed_panels.clear();
        app_.update_panel_previews();
    }

    const ExportChoice answer = app_.show_export_dialog();
    if (!answered(answer)) {
        app_.set_status(QStringLiteral("Export cancelled."));
        return;
    }
    if (answer.all_pages) {
        export_all(answer);
        return;
    }
    // Reached only when the shown page alone was chosen. The test above counts the panels of all
    // pages, so it can pass while this page has none.
    if (app_.panels.empty()) {
        app_.set_status(QStringLiteral("Please detect panels first"));
        return;
    }
    app_.write_processed_panels(answer);
    app_.mark_shown_page();
}

void StoryboardFlow::export_all(const ExportChoice& answer) {
    // The loop below copies panels out of the model, so the window's latest marks have to be there
    // first.
    store_marks();
    QStringList not_checked;
    std::vector<ExportPage> pages;
    for (int i = 0; i < model_.size(); ++i) {
        const StoryPage& page = model_.page(i);
        if (page.unreadable || page.panels.empty()) continue;
        if (!page.checked) not_checked << page.name;
        // The page keeps its place in the storyboard, not in this list: if the third of five pages
        // is the first with panels, the progress opens with "Exporting page 3 of 5".
        ExportPage exported{i, page.path, page.name, page.panels, page.colours, {}};
        // The shown page is not made again. The pages prepared ahead are: kept
        // for their turn, they would hold a working page each all through the export.
        if (i == model_.shown()) exported.working = app_.adjusted_image;
        pages.push_back(std::move(exported));
    }
    // Memory for the pages being written: the pages prepared ahead are made again afterwards.
    model_.pause_preparing();
    if (!not_checked.isEmpty() &&
        !app_.dialogs().ask_yes_no(app_.root, QStringLiteral("Pages Not Checked"),
                                   QStringLiteral("These pages are not checked yet: %1.\n\nExport their panels as "
                                                  "they are?")
                                       .arg(not_checked.join(QStringLiteral(", "))))) {
        app_.set_status(QStringLiteral("Export cancelled."));
        model_.resume_preparing();
        return;
    }

    const QString& directory = *answer.directory;
    const QString& base = *answer.base_name;
    // Qualified because the member panel_total() would otherwise hide the function that takes a
    // list of pages.
    const std::int64_t total = quadlift::panel_total(pages);
    std::int64_t first = answer.start_number;
    // The dialog's start number stands unless numbering continues; then the names already in the
    // folder, the base name and the number of panels to write decide it. If the folder cannot be
    // listed or no number is left, the export ends before the job starts.
    if (answer.numbering_mode == QStringLiteral("continue")) {
        const auto names = list_file_names(directory);
        if (!names) {
            app_.set_status(QStringLiteral("Export failed: cannot list the files in %1").arg(directory));
            model_.resume_preparing();
            return;
        }
        const auto continued = continued_first_number(*names, base.toStdString(), total, first);
        if (!continued) {
            app_.set_status(QStringLiteral("Export failed: the files in %1 already carry the highest number there "
                                           "can be")
                                .arg(directory));
            model_.resume_preparing();
            return;
        }
        first = *continued;
    }

    // Copied, because `directory` refers into the caller's answer, while export_finished still
    // needs the folder when the job ends.
    export_folder_ = directory;
    export_total_ = total;
    app_.set_status(QStringLiteral("Exporting panels..."));
    // Cancelling only asks the job to stop; the window stays until export_finished resets it. The
    // first page's index is read here, before the list is moved into the job.
    export_progress_ = app_.dialogs().open_progress(
        app_.root, QStringLiteral("Exporting Panels"),
        QStringLiteral("Exporting page %1 of %2").arg(pages.front().index + 1).arg(model_.size()), model_.size(),
        [this] { export_job_.stop(); });
    export_job_.start(std::move(pages), ExportSettings{model_.working_width(),
                                                        app_.resolution_setting.value().toStdString(), directory,
                                                        base, first});
}

void StoryboardFlow::export_finished(const ExportReport& report) {
    export_progress_.reset();
    const QString mode = app_.resolution_setting.value();
    // A failed write is told ahead of a stop, so if a report has both, the status line names the
    // file.
    if (report.first_failure) {
        app_.set_status(QStringLiteral("Exported %1 of %2 panels to %3; could not write %4")
                            .arg(report.written)
                            .arg(export_total_)
                            .arg(export_folder_, *report.first_failure));
    } else if (report.stopped) {
        app_.set_status(QStringLiteral("Export stopped: %1 of %2 panels written to %3")
                            .arg(report.written)
                            .arg(export_total_)
                            .arg(export_folder_));
    } else {
        // The counts are filled in first, then folder and mode in one call, so a folder named
        // "art%4" keeps its name instead of having the mode put into it.
        app_.set_status(QStringLiteral("Exported %1 panels from %2 pages to %3 with %4 resolution")
                            .arg(report.written)
                            .arg(report.pages)
                            .arg(export_folder_, mode));
    }
    // With the storyboard closed by now there is nothing to resume.
    if (active()) model_.resume_preparing();
}

}  // namespace quadlift
