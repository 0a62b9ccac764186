#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QUndoStack>

#include <opencv2/core.hpp>

#include "adjust/colour_adjust.h"
#include "shapes/panel.h"
#include "storyboard/sidecar.h"

namespace quadlift {

// Where the background finder stands with a page.
enum class Search {
    pending,  // waiting for the finder, or being found
    done,     // found (whatever it gave), or never needed
    stopped,  // finding was cancelled before it came to this page
};

// One page of a storyboard: its file, its marks on the working page and its state.
struct StoryPage {
    QString path;
    QString name;  // the file name without its folder
    std::optional<QString> unreadable;  // why the page cannot be read
    Search search = Search::pending;
    bool checked = false;
    Panels panels;                      // in working pixels
    bool may_miss = false;              // the finder may have missed a panel; until the page is checked
    FrameRate hold_rate = rate_24;      // the rate of the panels' holds
    std::vector<cv::Point> corners;     // of the unfinished panel
    std::optional<ColourSettings> colours;  // the adjustment applied, if any
    cv::Size working_size;              // known once the page was decoded
    cv::Size page_size;                 // the decoded page's, known as working_size is
    cv::Mat thumbnail;                  // a small picture of the page, BGR; empty until decoded
    // Every change to this page's marks. Its commands act on the window's
    // marks, so only the shown page's history is ever undone or redone.
    std::unique_ptr<QUndoStack> history = std::make_unique<QUndoStack>();

    // Its marks file was looked for (and read when there is one): until then
    // nobody may tell whether the page has marks of its own.
    bool marks_known = false;
    // The page file's size and hash, once known.
    std::optional<PageIdentity> identity;
    // The marks came from the page's marks file.
    bool restored = false;
    // Its marks file holds the marks of the page before it was changed.
    bool changed_since_saved = false;
    // Why its marks file cannot be read.
    std::optional<QString> marks_problem;
    // A marks file that was not written for these marks: it is copied aside
    // before it is first replaced.
    std::optional<QString> replaces;

    // Marks found, made or saved, or a history of changes: the finder's result
    // may replace none of them.
    bool has_marks() const { return restored || history->count() > 0 || !panels.empty() || !corners.empty(); }
};

// What the page list says of a page: "finding…", "12 panels · not checked",
// "12 panels · not checked · 1 unsure · may miss a panel", "no panels found",
// "cannot read: {reason}"...
QString page_state_text(const StoryPage& page);

// The page's accessible name: "Page 3 of 10, page03.jpg, 12 panels, not checked".
QString page_accessible_name(const StoryPage& page, int index, int count);

// "1 panel", "12 panels".
QString panel_count_text(std::size_t count);

}  // namespace quadlift
