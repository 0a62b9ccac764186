#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

namespace quadlift {

// A panel's place in the animatic: how long it is held and what it is called.
struct PanelTiming {
    std::optional<std::int64_t> hold;  // frames at its page's frame rate; none: the default hold
    std::string name;                  // UTF-8; empty: the panel file's base name
    bool operator==(const PanelTiming&) const = default;
};

// One marked panel: its four corners on the working page, in click order. Its
// timing goes wherever the panel goes (moved, deleted, undone), and so does
// `unsure`: the finder was not sure of this outline and the user has not yet
// touched it. `unsure` lives in memory only; marks files never hold it.
struct Panel {
    std::array<cv::Point, 4> box;
    PanelTiming timing = {};
    bool unsure = false;
    bool operator==(const Panel&) const = default;
};

using Panels = std::vector<Panel>;

}  // namespace quadlift
