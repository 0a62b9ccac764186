#pragma once

#include <utility>
#include <vector>

#include "storyboard/panel_finder.h"

namespace quadlift::testing {

// While alive, the window and the storyboard find panels with `finder`; the
// real finder comes back after. Outlive every window that may still be finding.
class ScriptedFinder {
public:
    explicit ScriptedFinder(PanelFinder finder) : before_(std::exchange(window_finder(), std::move(finder))) {}
    ~ScriptedFinder() { window_finder() = std::move(before_); }
    ScriptedFinder(const ScriptedFinder&) = delete;
    ScriptedFinder& operator=(const ScriptedFinder&) = delete;

private:
    PanelFinder before_;
};

// The real finder's panels, with those at `unsure` flagged and `may_miss` as given.
inline PanelFinder doubting_finder(std::vector<int> unsure, bool may_miss = false) {
    return [unsure = std::move(unsure), may_miss](const cv::Mat& page) {
        PanelFindings findings = find_panels_with_confidence(page);
        findings.unsure = unsure;
        findings.may_miss = may_miss;
        return findings;
    };
}

}  // namespace quadlift::testing
