/*
 * Scores outlines with a random forest, giving the share of its trees that vote "panel" for each
 * feature row. A forest comes either from saved text or from labelled rows; bad text or unusable
 * rows leave it unset, which empty() reports. What serialised() writes can be read back by
 * from_text(), because both use the same node name.
 */
#include "find/panel_model.h"


#include <opencv2/ml.hpp>

namespace quadlift {

// The trained model's text, generated at build time from panel_model.yml.gz.
extern const char* const built_in_panel_model;

namespace {

constexpr const char* node_name = "panel_model";

cv::Mat as_matrix(const std::vector<CandidateFeatures>& rows) {
    cv::Mat m(int(rows.size()), feature_count, CV_32F);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int k = 0; k < feature_count; ++k) m.at<float>(int(i), k) = rows[i][k];
    return m;
}

}  // namespace

const PanelModel& PanelModel::built_in() {
    // Parsed on the first call and kept, so later calls cost nothing.
    static const PanelModel model = from_text(built_in_panel_model);
    return model;
}

PanelModel PanelModel::from_text(const std::string& text) {
    PanelModel model;
    if (text.empty()) return model;
    try {
        auto trees = cv::Algorithm::loadFromString<cv::ml::RTrees>(text, node_name);
        // A forest trained on another number of features is turned away, since its splits would
        // not match the columns as_matrix() fills.
        if (trees && trees->isTrained() && trees->getVarCount() == feature_count) model.trees_ = trees;
    } catch (const cv::Exception&) {
    }
    return model;
}

PanelModel PanelModel::trained(const std::vector<CandidateFeatures>& rows, const std::vector<int>& is_panel) {
    PanelModel model;
    if (rows.empty() || rows.size() != is_panel.size()) return model;
    auto trees = cv::ml::RTrees::create();
    trees->setMaxDepth(10);
    trees->setMinSampleCount(5);
    trees->setTermCriteria({cv::TermCriteria::MAX_ITER, 200, 0});
    // Integer labels make this a classifier, not a regression; probabilities() needs the per-class
    // votes.
    cv::Mat labels(int(is_panel.size()), 1, CV_32S);
    for (size_t i = 0; i < is_panel.size(); ++i) labels.at<int>(int(i)) = is_panel[i] ? 1 : 0;
    // The forest draws its samples and features from this thread's random
    // numbers: from a fixed start, the same outlines give the same model.
    const auto before = cv::theRNG().state;
    cv::theRNG().state = 0x5eed;
    trees->train(cv::ml::TrainData::create(as_matrix(rows), cv::ml::ROW_SAMPLE, labels));
    // Puts the thread's generator back, so training does not alter random numbers drawn later.
    cv::theRNG().state = before;
    if (trees->isTrained()) model.trees_ = trees;
    return model;
}

bool PanelModel::empty() const { return !trees_; }

std::string PanelModel::serialised() const {
    if (!trees_) return {};
    cv::FileStorage fs(".yml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << node_name << "{";
    trees_->write(fs);
    fs << "}";
    return fs.releaseAndGetString();
}

std::vector<double> PanelModel::probabilities(const std::vector<CandidateFeatures>& rows) const {
    // Without a forest the result still has one entry per row, all 0.
    std::vector<double> p(rows.size(), 0.0);
    if (rows.empty() || !trees_) return p;
    // The first row names the classes, each further row counts one outline's votes.
    cv::Mat votes;
    trees_->getVotes(as_matrix(rows), votes, 0);
    int panel = -1;
    // The panel column is looked up by its class label, not assumed from its position.
    for (int c = 0; c < votes.cols; ++c)
        if (votes.at<int>(0, c) == 1) panel = c;
    if (panel < 0) return p;
    for (size_t i = 0; i < rows.size(); ++i) {
        double all = 0;
        for (int c = 0; c < votes.cols; ++c) all += votes.at<int>(int(i) + 1, c);
        // With 150 of 200 trees voting panel, this gives 0.75.
        p[i] = all > 0 ? votes.at<int>(int(i) + 1, panel) / all : 0;
    }
    return p;
}

}  // namespace quadlift
