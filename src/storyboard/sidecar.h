#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include <opencv2/core/types.hpp>

#include "adjust/colour_adjust.h"
#include "animatic/frame_rate.h"
#include "shapes/panel.h"
#include "shapes/quad.h"

namespace quadlift {

// The version written; files of a later version are not read.
inline constexpr int marks_version = 1;
// More panels than any page holds: a file claiming more is not trusted.
inline constexpr std::size_t most_saved_panels = 10000;
// The working width used when marks are saved without one being chosen.
inline constexpr std::int64_t default_working_width = 7000;

// A panel's corners TL, TR, BR, BL in the page file's own pixels (as decoded,
// EXIF orientation applied).
using FileCorners = std::array<cv::Point2d, 4>;

// The page file the marks belong to.
struct PageIdentity {
    qint64 bytes = 0;
    QByteArray sha256;  // lower-case hex
    bool operator==(const PageIdentity&) const = default;
};

// A page's marks as kept in the file beside it.
struct SavedMarks {
    QString file_name;
    PageIdentity identity;
    cv::Size page_size;  // the decoded page's size
    std::int64_t working_width = default_working_width;
    bool checked = false;
    std::optional<ColourSettings> colours;
    std::vector<FileCorners> panels;
    // Each panel's hold and name, in the order of `panels`; empty when none
    // was given. Holds are frames at `hold_rate`.
    std::vector<PanelTiming> timing = {};
    FrameRate hold_rate = rate_24;
    bool operator==(const SavedMarks&) const = default;
};

// The panels' timing as kept in a marks file: empty when every panel has the
// default hold and name.
std::vector<PanelTiming> saved_timing(const Panels& panels);
// The saved timing given to the panels it was kept with.
Panels with_timing(Panels panels, const std::vector<PanelTiming>& timing);

// The marks as indented JSON, one panel per line.
QByteArray marks_json(const SavedMarks& marks);

// The marks in a file's bytes, or why they cannot be used.
struct MarksRead {
    std::optional<SavedMarks> marks;
    QString problem;  // set when marks is empty
};
MarksRead parse_marks(const QByteArray& bytes);

// The size of a page rescaled to the working width.
cv::Size working_size_for(cv::Size page, std::int64_t width);

// Working-page panels in the page file's pixels, each coordinate with the
// fewest decimals that still lead back to the same working pixel.
std::vector<FileCorners> to_file_pixels(const Panels& panels, cv::Size page, cv::Size working);

// Saved corners as panels of the working page: scaled, rounded to the nearest
// pixel and kept on the page (none on a page of no pixels).
Panels to_working_pixels(const std::vector<FileCorners>& panels, cv::Size page, cv::Size working);

// Outlines found on the decoded page, kept on it, to two decimals.
std::vector<FileCorners> found_corners(const std::vector<Quad>& found, cv::Size page);

// The panels moved onto a page of this size where they lie outside it.
Panels kept_on_page(Panels panels, cv::Size working);

}  // namespace quadlift
