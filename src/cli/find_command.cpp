/*
 * Finds the panels of each page in turn and prints all the results as one JSON object after the
 * last page. A page that cannot be read or searched stays in the object as null and turns the exit
 * status to 1, while the rest go on. Messages and the count of saved marks go to the error stream,
 * so the output holds nothing but JSON. Marks are saved page by page, as soon as a page has been
 * searched.
 */
#include "cli/find_command.h"

#include <algorithm>
#include <exception>
#include <future>

#include "cli/json_output.h"
#include "intake/read_page.h"
#include "find/find_panels.h"
#include "find/panel_model.h"
#include "intake/page_file.h"
#include "storyboard/sidecar_file.h"

namespace quadlift {

namespace {

// Marks not checked yet, so that the page opens in the window ready to check.
// False when they could not be written.
bool save_found(const QString& path, const cv::Mat& page, const std::vector<Quad>& found, std::ostream& err) {
    // Marks are written only with an identity; without one a MarksWrite carrying a reason is built
    // instead, so that both failures take the same path below.
    const auto identity = identify_page(path);
    const SavedMarks marks{file_name_part(path), identity.value_or(PageIdentity{}), page.size(), default_working_width,
                           false, std::nullopt, found_corners(found, page.size())};
    const MarksWrite written = identity ? write_marks(path, marks)
                                        : MarksWrite{{}, QStringLiteral("the page file cannot be read again")};
    if (!written.failure) return true;
    err << "quadlift: cannot save the marks of " << path.toStdString() << ": " << written.failure->toStdString() << '\n';
    return false;
}

}  // namespace

// The future of the model reading is never asked for its result, but its destructor waits for the
// thread before this returns.
int find_command(const QStringList& pages, std::ostream& out, std::ostream& err, bool save, bool details) {
    // The finder's model is read while the first page is decoded.
    auto model_read = std::async(std::launch::async, [] { PanelModel::built_in(); });
    std::vector<PageDetails> findings;
    int saved = 0, kept = 0;
    int status = 0;
    for (const QString& path : pages) {
        // A page named twice is one key of the object.
        if (std::any_of(findings.begin(), findings.end(), [&](const auto& f) { return f.first == path; }))
            continue;
        const ReadPage read = read_page(path);
        if (read.page.empty()) {
            err << "quadlift: cannot read " << path.toStdString() << ": " << read.reason.toStdString() << '\n';
            findings.emplace_back(path, std::nullopt);
            status = 1;
            continue;
        }
        PanelFindings found;
        try {
            if (details)
                found = find_panels_with_confidence(read.page);
            else
                found.panels = find_panels(read.page);
        } catch (const std::exception& e) {
            err << "quadlift: cannot find panels in " << path.toStdString() << ": " << e.what() << '\n';
            findings.emplace_back(path, std::nullopt);
            status = 1;
            continue;
        }
        // found is moved from here, so the saving below reads the panels back from findings.
        findings.emplace_back(path, std::move(found));
        if (!save) continue;
        if (!marks_file(path).isEmpty())
            ++kept;
        else if (save_found(path, read.page, findings.back().second->panels, err))
            ++saved;
        else
            status = 1;
    }
    if (details) {
        out << details_json(findings);
    } else {
        // The panels are moved out of findings, which is not used after this.
        std::vector<PageFindings> panels;
        for (auto& [path, found] : findings)
            panels.emplace_back(path, found ? std::optional(std::move(found->panels)) : std::nullopt);
        out << findings_json(panels);
    }
    out << std::flush;
    if (save) {
        err << "quadlift: marks saved for " << saved << (saved == 1 ? " page" : " pages");
        if (kept > 0) err << "; " << kept << (kept == 1 ? " page has" : " pages have") << " saved marks already, left as they are";
        err << '\n';
    }
    return status;
}

}  // namespace quadlift
