#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "find/candidate_features.h"

namespace cv::ml {
class RTrees;
}

namespace quadlift {

// The learned choice: a forest of decision trees over an outline's features,
// whose share of votes is the probability that it is a panel frame. Trained by tools/train_finder from
// pages with truth; the trained model is built into the program.
class PanelModel {
public:
    // The model built into the program; empty when none was built in.
    static const PanelModel& built_in();
    // A model read from the text `serialised` gave; an empty one on junk.
    static PanelModel from_text(const std::string& text);
    // Trained on outlines and whether each is a panel (1) or not (0).
    static PanelModel trained(const std::vector<CandidateFeatures>& rows, const std::vector<int>& is_panel);

    bool empty() const;
    std::string serialised() const;
    // Per row, 0 to 1; all 0 from an empty model.
    std::vector<double> probabilities(const std::vector<CandidateFeatures>& rows) const;

private:
    cv::Ptr<cv::ml::RTrees> trees_;
};

}  // namespace quadlift
