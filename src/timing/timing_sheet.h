#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <QString>

#include "animatic/frame_rate.h"
#include "timing/panel_store.h"

namespace quadlift {

// One panel of the animatic, in export order.
struct TimingRow {
    int page = 0;   // the page's index among the store's pages
    int panel = 0;  // the panel's index on its page
    QString page_name;
    PanelTiming timing;
    FrameRate page_rate = rate_24;  // of timing.hold
    std::array<cv::Point, 4> box;
    bool operator==(const TimingRow&) const = default;
};

// Every panel with the hold it plays for at the animatic's rate.
struct TimingSheet {
    FrameRate rate = rate_24;
    std::int64_t default_hold = 48;  // at `rate`, for panels given none
    QString base_name = QStringLiteral("panel_");
    std::int64_t first_number = 1;
    std::vector<TimingRow> rows;

    std::int64_t hold(std::size_t row) const;
    std::vector<std::int64_t> holds() const;
    std::int64_t running() const;
    // The panel's number as its file carries it, and the file's base name.
    std::int64_t number(std::size_t row) const { return first_number + static_cast<std::int64_t>(row); }
    QString default_name(std::size_t row) const;
    QString name(std::size_t row) const;
};

TimingSheet sheet_of(const std::vector<TimedPage>& pages, FrameRate rate, std::int64_t default_hold,
                     const QString& base_name, std::int64_t first_number);

// A page's timing as the store keeps it.
struct PageTiming {
    FrameRate rate = rate_24;
    std::vector<PanelTiming> timings;
    bool operator==(const PageTiming&) const = default;
};

struct PageTimingChange {
    PageTiming before, after;
};
using TimingChanges = std::map<int, PageTimingChange>;  // by page index

// The pages' timing with these rows' holds set (frames at the sheet's rate).
// A page whose holds are at another rate is brought to the sheet's rate whole,
// so one page never mixes two rates.
TimingChanges holds_set(const std::vector<TimedPage>& pages, const TimingSheet& sheet,
                        const std::vector<std::size_t>& rows, std::int64_t frames);
// The row's name set (empty: back to the file's name).
TimingChanges name_set(const std::vector<TimedPage>& pages, const TimingSheet& sheet, std::size_t row,
                       const std::string& name);
// Every page's holds at another rate, each keeping its time to the nearest frame.
TimingChanges rate_set(const std::vector<TimedPage>& pages, FrameRate rate);

}  // namespace quadlift
