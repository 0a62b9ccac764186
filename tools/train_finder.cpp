// Trains the panel finder's learned choice from page sets with truth, and
// checks it.
//   train_finder MODEL_OUT SET_DIR...       train on every set, write the model
//   train_finder --working-width=W ...      also train on each page enlarged to W pixels wide
//   train_finder --check SET_DIR...         the built-in model on each set
//   train_finder --hold-out SET_DIR...      each set judged by a model trained on the others
//   train_finder --misses SET_DIR...        the true panels among no candidate outline
// A set is a folder of pages with truth_by_file.json or truth.json: file name ->
// {"size": [w, h], "panels": [[[x, y] x 4], ...]}. Only sets the finder may
// learn from belong here; sets kept for checking are scored with the program.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "find/page_outlines.h"
#include "find/panel_model.h"
#include "find/quad_geometry.h"

namespace fs = std::filesystem;
using namespace quadlift;

namespace {

// An outline is a panel's when it covers the true panel this closely.
constexpr double panel_overlap = 0.85;

struct PageRows {
    std::string path;
    std::string name;
    std::vector<CandidateFeatures> rows;
    std::vector<int> is_panel;
    std::vector<Quad> outlines;  // page pixels
    std::vector<Quad> truth;
    std::vector<Candidate> all;
};

struct PageSet {
    std::string dir;
    std::vector<PageRows> pages;
    std::vector<PageRows> enlarged;  // for training only
};

std::vector<std::pair<std::string, std::vector<Quad>>> read_truth(const fs::path& dir) {
    fs::path file = dir / "truth_by_file.json";
    if (!fs::exists(file)) file = dir / "truth.json";
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.string());
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    std::vector<std::pair<std::string, std::vector<Quad>>> pages;
    for (auto it = all.begin(); it != all.end(); ++it) {
        std::vector<Quad> panels;
        for (const auto& panel : it.value().toObject()["panels"].toArray()) {
            Quad q;
            const QJsonArray corners = panel.toArray();
            for (int k = 0; k < 4; ++k)
                q[k] = cv::Point2f(float(corners[k].toArray()[0].toDouble()), float(corners[k].toArray()[1].toDouble()));
            panels.push_back(q);
        }
        pages.emplace_back(it.key().toStdString(), panels);
    }
    return pages;
}

double best_overlap(const Quad& q, const std::vector<Quad>& others) {
    double best = 0;
    for (const Quad& o : others) best = std::max(best, quad_iou(q, o));
    return best;
}

PageRows read_page(const std::string& path, const std::string& name, const cv::Mat& page,
                   const std::vector<Quad>& truth) {
    const PageOutlines outlines = page_outlines(page, false);
    PageRows rows{path, name, outlines.features, {}, {}, truth, outlines.all};
    for (const Candidate& c : outlines.all) {
        rows.outlines.push_back(on_page(c.quad, outlines));
        rows.is_panel.push_back(best_overlap(rows.outlines.back(), truth) >= panel_overlap);
    }
    return rows;
}

// Each page, and with `working_width` also the page as the window finds on
// it, enlarged to that width: the outlines differ only by resampling, which
// teaches the trees what such small differences are worth.
PageSet read_set(const std::string& dir, int working_width) {
    PageSet set{dir, {}, {}};
    for (auto& [name, truth] : read_truth(dir)) {
        const std::string path = (fs::path(dir) / name).string();
        const cv::Mat page = cv::imread(path, cv::IMREAD_COLOR);
        if (page.empty()) {
            std::cerr << "train_finder: cannot read " << name << " in " << dir << "\n";
            continue;
        }
        set.pages.push_back(read_page(path, name, page, truth));
        if (working_width <= page.cols) continue;
        const double f = double(working_width) / page.cols;
        cv::Mat enlarged;
        cv::resize(page, enlarged, {}, f, f, cv::INTER_CUBIC);
        std::vector<Quad> scaled = truth;
        for (Quad& q : scaled)
            for (auto& p : q) p *= float(f);
        set.enlarged.push_back(read_page(path, name, enlarged, scaled));
    }
    std::cerr << "train_finder: " << set.pages.size() << " pages from " << dir << "\n";
    return set;
}

PanelModel train(const std::vector<const PageSet*>& sets) {
    std::vector<CandidateFeatures> rows;
    std::vector<int> labels;
    for (const PageSet* set : sets)
        for (const auto* pages : {&set->pages, &set->enlarged})
            for (const auto& page : *pages) {
                rows.insert(rows.end(), page.rows.begin(), page.rows.end());
                labels.insert(labels.end(), page.is_panel.begin(), page.is_panel.end());
            }
    std::cerr << "train_finder: training on " << rows.size() << " outlines, "
              << std::count(labels.begin(), labels.end(), 1) << " of them panels\n";
    return PanelModel::trained(rows, labels);
}

// Recall and precision of the outlines picked, before refining, and how many
// true panels any outline found (the candidates' recall).
void check(const PageSet& set, const PanelModel& model, const std::string& label) {
    int truths = 0, in_candidates = 0, picked_right = 0, picked_count = 0;
    for (const auto& page : set.pages) {
        truths += int(page.truth.size());
        for (const Quad& t : page.truth) in_candidates += best_overlap(t, page.outlines) >= panel_overlap;
        std::vector<double> p = model.probabilities(page.rows);
        for (size_t i : picked(page.all, p)) {
            ++picked_count;
            picked_right += best_overlap(page.outlines[i], page.truth) >= panel_overlap;
        }
    }
    auto share = [](int a, int b) { return b ? double(a) / b : 0.0; };
    std::cout << set.dir << " (" << label << "): candidates' recall " << share(in_candidates, truths)
              << "; picked recall " << share(picked_right, truths) << " precision " << share(picked_right, picked_count)
              << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: train_finder MODEL_OUT SET_DIR... | --check SET_DIR... | --hold-out SET_DIR... | --misses SET_DIR...\n";
        return 2;
    }
    std::string first = argv[1];
    int working_width = 0;
    int next = 2;
    if (first.rfind("--working-width=", 0) == 0) {
        working_width = std::atoi(first.c_str() + 16);
        first = argv[next++];
    }
    // Sets are read side by side: finding on every page, enlarged too, is
    // most of the time taken.
    std::vector<std::future<PageSet>> reading;
    for (int i = next; i < argc; ++i)
        reading.push_back(std::async(std::launch::async, read_set, std::string(argv[i]), working_width));
    std::vector<PageSet> sets;
    try {
        for (auto& set : reading) sets.push_back(set.get());
    } catch (const std::exception& e) {
        std::cerr << "train_finder: " << e.what() << "\n";
        return 1;
    }
    if (first == "--check") {
        for (const auto& set : sets) check(set, PanelModel::built_in(), "built-in model");
        return 0;
    }
    if (first == "--misses") {
        // The true panels no candidate outline covers, page by page.
        for (const auto& set : sets)
            for (const auto& page : set.pages)
                for (size_t t = 0; t < page.truth.size(); ++t)
                    if (best_overlap(page.truth[t], page.outlines) < panel_overlap)
                        std::cout << page.path << " panel " << t << ": best outline covers "
                                  << best_overlap(page.truth[t], page.outlines) << "\n";
        return 0;
    }
    if (first.rfind("--dump=", 0) == 0) {
        // Every outline as a row, for looking at the features elsewhere.
        std::ofstream out(first.substr(7));
        out << "set,page,outline,truths,is_panel,overlap";
        for (const char* name : feature_names()) out << ',' << name;
        out << ",conflicts\n";
        for (size_t k = 0; k < sets.size(); ++k)
            for (size_t p = 0; p < sets[k].pages.size(); ++p) {
                const auto& page = sets[k].pages[p];
                for (size_t i = 0; i < page.rows.size(); ++i) {
                    out << k << ',' << p << ',' << i << ',' << page.truth.size() << ',' << page.is_panel[i] << ','
                        << best_overlap(page.outlines[i], page.truth);
                    for (float v : page.rows[i]) out << ',' << v;
                    out << ',';
                    for (size_t j = 0; j < page.rows.size(); ++j) {
                        if (j == i) continue;
                        const Quad &a = page.all[i].quad, &b = page.all[j].quad;
                        if (overlapping(a, b)) out << j << ';';
                    }
                    out << '\n';
                }
            }
        return 0;
    }
    if (first == "--calibrate") {
        // Each set's pages found with a model trained on the other sets: every
        // outline's confidence and whether it is right, and every page's
        // missing panels and whether it was flagged as maybe missing one.
        std::cout << "set,page,kind,confidence,right\n";
        for (size_t k = 0; k < sets.size(); ++k) {
            std::vector<const PageSet*> others;
            for (size_t j = 0; j < sets.size(); ++j)
                if (j != k) others.push_back(&sets[j]);
            const PanelModel model = train(others);
            for (const auto& page : sets[k].pages) {
                const PanelFindings found = find_panels_with_model(cv::imread(page.path, cv::IMREAD_COLOR), model);
                int right = 0;
                for (size_t i = 0; i < found.panels.size(); ++i) {
                    const bool is_right = best_overlap(found.panels[i], page.truth) >= 0.9;
                    right += is_right;
                    std::cout << k << ',' << page.name << ",outline," << found.confidence[i] << ',' << is_right << ',' << int(found.panels[i][0].x) << ',' << int(found.panels[i][0].y) << std::endl;
                }
                int missing = 0;
                for (const Quad& t : page.truth) missing += best_overlap(t, found.panels) < 0.9;
                std::cout << k << ',' << page.name << ",page," << found.may_miss << ',' << missing << '\n';
            }
        }
        return 0;
    }
    if (first == "--hold-out") {
        for (size_t k = 0; k < sets.size(); ++k) {
            std::vector<const PageSet*> others;
            for (size_t j = 0; j < sets.size(); ++j)
                if (j != k) others.push_back(&sets[j]);
            check(sets[k], train(others), "held out");
        }
        return 0;
    }
    std::vector<const PageSet*> all;
    for (const auto& set : sets) all.push_back(&set);
    const PanelModel model = train(all);
    for (const auto& set : sets) check(set, model, "trained on");
    const std::string text = model.serialised();
    std::ofstream out(first, std::ios::binary);
    out << text;
    if (!out || text.empty()) {
        std::cerr << "train_finder: cannot write " << first << "\n";
        return 1;
    }
    std::cerr << "train_finder: model written to " << first << " (" << text.size() << " bytes)\n";
    return 0;
}
