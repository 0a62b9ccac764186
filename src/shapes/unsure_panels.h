#pragma once

#include <algorithm>
#include <utility>
#include <cstddef>
#include <vector>

#include "shapes/panel.h"

namespace quadlift {

// Flags the panels at these indices (as the finder lists them) as unsure.
inline void flag_unsure(Panels& panels, const std::vector<int>& indices) {
    for (const int i : indices)
        if (i >= 0 && static_cast<std::size_t>(i) < panels.size()) panels[static_cast<std::size_t>(i)].unsure = true;
}

inline std::size_t unsure_count(const Panels& panels) {
    return static_cast<std::size_t>(std::count_if(panels.begin(), panels.end(), [](const Panel& p) { return p.unsure; }));
}

// Whether any flag was cleared.
inline bool clear_unsure(Panels& panels) {
    bool any = false;
    for (Panel& panel : panels) any = std::exchange(panel.unsure, false) || any;
    return any;
}

}  // namespace quadlift
