#include <algorithm>

#include "app/busy_cursor.h"
#include "app/quadlift.h"
#include "app/wording.h"
#include "find/page_at_decoded_size.h"
#include "selection/add_found_panels.h"
#include "selection/corner_drag.h"
#include "shapes/scaled_panels.h"
#include "shapes/unsure_panels.h"
#include "storyboard/panel_finder.h"

namespace quadlift {

namespace {

// Above this intersection over union a found panel is one already marked.
constexpr double same_panel_overlap = 0.5;

// Two 100 by 100 squares shifted sideways by 20 share 8000 of 12000 pixels, 0.67, and count as the
// same panel; shifted by 50 they share 5000 of 15000, 0.33, and both stay. An overlap of exactly
// 0.5 still counts as different.
bool overlaps_any(const Panel& panel, const Panels& marked) {
    return std::any_of(marked.begin(), marked.end(),
                       [&](const Panel& other) { return panel_overlap(panel, other) > same_panel_overlap; });
}

}  // namespace

void Quadlift::find_and_add_panels() {
    if (!selection_mode || adjusted_image.empty()) return;
    corner_drag_->cancel();
    set_status(QStringLiteral("Finding panels..."));
    flush_redraws();
    PanelFindings findings;
    // The finder looks at the page (as adjusted) at the size it was decoded,
    // as the storyboard and the command line do. The decoded size is known
    // when it is that of the page shown.
    const cv::Size decoded = decoded_working_size == adjusted_image.size() ? decoded_size : cv::Size();
    cv::Size seen_size = adjusted_image.size();
    try {
        BusyCursor busy;
        const cv::Mat seen = page_at_decoded_size(adjusted_image, decoded);
        seen_size = seen.size();
        findings = window_finder()(seen);
    } catch (const std::exception& e) {
        say(QStringLiteral("Error finding panels: %1").arg(QString::fromUtf8(e.what())));
        set_status(QStringLiteral("Finding panels failed. Mark them by clicking their corners."));
        return;
    }
    const std::vector<Quad>& found = findings.panels;
    if (found.empty()) {
        set_status(QStringLiteral("No panels found. Mark them by clicking their corners."));
        return;
    }
    Panels marked = panels;
    Panels added;
    Panels found_panels = working_panels(found, seen_size, adjusted_image.size());
    flag_unsure(found_panels, findings.unsure);
    for (const Panel& panel : found_panels) {
        if (overlaps_any(panel, marked)) continue;
        marked.push_back(panel);
        added.push_back(panel);
    }
    if (added.empty()) {
        set_status(QStringLiteral("No new panels found; %1 already marked.").arg(found.size()));
        return;
    }
    const std::size_t count = added.size();
    const std::size_t unsure = unsure_count(added);
    mark_history->push(new AddFoundPanels(*this, std::move(added)));
    if (unsure > 0) {
        set_status(QStringLiteral("Found %1, %2 unsure: check the dashed %3.")
                       .arg(counted_panels(static_cast<qint64>(count)))
                       .arg(unsure)
                       .arg(unsure == 1 ? QStringLiteral("outline") : QStringLiteral("outlines")));
        return;
    }
    set_status(QStringLiteral("Found %1. Check each outline, correct a corner if needed, then click "
                              "'Finish Selection'.")
                   .arg(counted_panels(static_cast<qint64>(count))));
}

}  // namespace quadlift
