#include "find/panel_model.h"

#include <cmath>

#include <opencv2/ml.hpp>

namespace quadlift {

// The trained model's text, generated at build time from panel_model.yml.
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
    static const PanelModel model = from_text(built_in_panel_model);
    return model;
}

PanelModel PanelModel::from_text(const std::string& text) {
    PanelModel model;
    if (text.empty()) return model;
    try {
        auto boost = cv::Algorithm::loadFromString<cv::ml::Boost>(text, node_name);
        if (boost && boost->isTrained() && boost->getVarCount() == feature_count) model.boost_ = boost;
    } catch (const cv::Exception&) {
    }
    return model;
}

PanelModel PanelModel::trained(const std::vector<CandidateFeatures>& rows, const std::vector<int>& is_panel) {
    PanelModel model;
    if (rows.empty() || rows.size() != is_panel.size()) return model;
    auto boost = cv::ml::Boost::create();
    boost->setBoostType(cv::ml::Boost::REAL);
    boost->setWeakCount(150);
    boost->setMaxDepth(3);
    boost->setMinSampleCount(5);
    boost->setWeightTrimRate(0);
    cv::Mat labels(int(is_panel.size()), 1, CV_32S);
    for (size_t i = 0; i < is_panel.size(); ++i) labels.at<int>(int(i)) = is_panel[i] ? 1 : 0;
    boost->train(cv::ml::TrainData::create(as_matrix(rows), cv::ml::ROW_SAMPLE, labels));
    if (boost->isTrained()) model.boost_ = boost;
    return model;
}

bool PanelModel::empty() const { return !boost_; }

std::string PanelModel::serialised() const {
    if (!boost_) return {};
    cv::FileStorage fs(".yml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << node_name << "{";
    boost_->write(fs);
    fs << "}";
    return fs.releaseAndGetString();
}

std::vector<double> PanelModel::probabilities(const std::vector<CandidateFeatures>& rows) const {
    std::vector<double> p(rows.size(), 0.0);
    if (rows.empty()) return p;
    if (!boost_) {
        // The structural reading's choice, as sure as it can be.
        for (size_t i = 0; i < rows.size(); ++i) p[i] = rows[i][structural_feature] > 0 ? 1.0 : 0.0;
        return p;
    }
    cv::Mat sums;
    boost_->predict(as_matrix(rows), sums, cv::ml::StatModel::RAW_OUTPUT);
    // Real AdaBoost's sum is half the log-odds.
    for (size_t i = 0; i < rows.size(); ++i) p[i] = 1 / (1 + std::exp(-2.0 * sums.at<float>(int(i))));
    return p;
}

}  // namespace quadlift
