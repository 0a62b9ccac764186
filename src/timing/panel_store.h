#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include <opencv2/core.hpp>

#include "adjust/colour_adjust.h"
#include "animatic/frame_rate.h"
#include "shapes/panel.h"

namespace quadlift {

// One page whose panels the animatic times.
struct TimedPage {
    QString path;
    QString name;  // the file name without its folder
    Panels panels;
    FrameRate rate = rate_24;  // of the panels' holds
    cv::Size working_size;     // the marks' pixels; empty when the page was not decoded yet
    std::int64_t working_width = 7000;
    std::optional<ColourSettings> colours;
    cv::Mat working;  // the working page when in memory (the page shown), else read from its file
};

// Where the panels live: a storyboard's pages, or the one page loaded. The
// animatic window reads and changes timing only through this, so it knows
// neither the main window nor the storyboard.
class PanelStore {
public:
    virtual ~PanelStore() = default;
    // Every page in order, pages without panels included: a page's place is its index.
    virtual std::vector<TimedPage> pages() const = 0;
    // The page's holds are now at `rate`, its panels timed so (one per panel, in order).
    // Kept at once wherever the page's marks are kept.
    virtual void set_timing(int page, FrameRate rate, const std::vector<PanelTiming>& timings) = 0;
    // What "4. Convert & Export" names and numbers panel files.
    virtual QString base_name() const = 0;
    virtual std::int64_t first_number() const = 0;
    virtual QString export_folder() const = 0;
    virtual std::string resolution() const = 0;
    // The storyboard's first page: sound and settings are remembered under it.
    virtual QString identity() const = 0;

    // Called by the store when the panels changed elsewhere (marked, moved, found, deleted).
    std::function<void()> on_changed;
};

}  // namespace quadlift
