// Scores the panel finder on a page set written by make_panel_pages, beside
// a plain contour-and-polygon baseline: score_finder PAGE_DIR [--pages]
// [--draw DIR]. It reports and never judges, so it always exits 0.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "baseline_finder.h"
#include "find/find_panels.h"
#include "find/quad_geometry.h"
#include "panel_truth.h"

namespace {

using pageset::Corners;
using pageset::TruthPage;
using quadlift::Quad;

// Intersection over union. For a 100 x 100 square shifted sideways, 5 pixels give 9500 / 10500 =
// 0.905 and match, while 6 give 9400 / 10600 = 0.887 and do not.
constexpr double kMatchIou = 0.90;

// What one finder did on one page.
struct PageResult {
    std::size_t truths = 0, found = 0, matched = 0;
    std::vector<double> corner_errors;  // % of the panel's diagonal
    // order_right is only worked out when all_found holds; otherwise it stays false and says
    // nothing about the order.
    bool all_found = false, order_right = false;
    double ms = 0;
    std::vector<Quad> quads;
};

std::vector<cv::Point2f> points_of(const Quad& q) { return {q.begin(), q.end()}; }

Quad quad_of(const Corners& c) {
    Quad q;
    for (std::size_t i = 0; i < 4; ++i) q[i] = cv::Point2f(static_cast<float>(c[i].x), static_cast<float>(c[i].y));
    return q;
}

// Hulls make the result independent of which corner a quad starts from. Corner order shows up in
// the corner errors instead.
double iou(const Quad& a, const Quad& b) {
    std::vector<cv::Point2f> pa, pb;
    // A finder may return a twisted or dented outline; score its hull.
    cv::convexHull(points_of(a), pa);
    cv::convexHull(points_of(b), pb);
    const auto common = quadlift::clipped(pa, pb);
    // Fewer than three points enclose no area, so quads that do not overlap score 0.
    const double inter = common.size() < 3 ? 0 : cv::contourArea(common);
    const double uni = cv::contourArea(pa) + cv::contourArea(pb) - inter;
    // Two outlines without area would otherwise divide zero by zero.
    return uni > 0 ? inter / uni : 0;
}

// Pairs true and found quads one to one, best overlap first, then measures corners and reading
// order on those pairs. `truth` must be in reading order, because its indices serve as the
// expected sequence.
PageResult score(const std::vector<Quad>& truth, std::vector<Quad> found, double ms) {
    PageResult r;
    r.truths = truth.size();
    r.found = found.size();
    r.ms = ms;
    struct Pair {
        double iou;
        std::size_t t, f;
    };
    std::vector<Pair> pairs;
    for (std::size_t t = 0; t < truth.size(); ++t)
        for (std::size_t f = 0; f < found.size(); ++f)
            if (const double v = iou(truth[t], found[f]); v >= kMatchIou) pairs.push_back({v, t, f});
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.iou > b.iou; });
    // For each found quad, the index of its true panel, or -1 while it has none.
    std::vector<int> truth_of_found(found.size(), -1);
    std::vector<bool> truth_taken(truth.size(), false);
    for (const Pair& p : pairs) {
        // A second outline of a panel already taken stays unmatched. It adds to found but not to
        // matched, so it lowers precision and leaves recall alone.
        if (truth_taken[p.t] || truth_of_found[p.f] >= 0) continue;
        truth_taken[p.t] = true;
        truth_of_found[p.f] = static_cast<int>(p.t);
        ++r.matched;
        const Quad& t = truth[p.t];
        // The mean of both diagonals, so that panels of different sizes compare: on a 300 x 400
        // panel the diagonal is 500, and a corner 5 pixels off counts as 1%.
        const double diagonal = (cv::norm(t[2] - t[0]) + cv::norm(t[3] - t[1])) / 2;
        // Corner k is held against corner k, so a quad that lists the right corners from another
        // start still gets large errors.
        for (std::size_t k = 0; k < 4; ++k) r.corner_errors.push_back(100 * cv::norm(found[p.f][k] - t[k]) / diagonal);
    }
    r.all_found = r.matched == r.truths;
    if (r.all_found) {
        int expected = 0;
        r.order_right = true;
        // Walks the quads in the order the finder returned them and skips the unmatched. Matches
        // 0, -1, 1 are in order, while 1, 0 are not.
        for (int t : truth_of_found)
            if (t >= 0) r.order_right = r.order_right && t == expected++;
    }
    // Moved only now, because the corner errors above still read from found.
    r.quads = std::move(found);
    return r;
}

// Times the finder call alone; loading the page and scoring the result stay outside the clock.
PageResult run(const std::function<std::vector<Quad>(const cv::Mat&)>& finder, const cv::Mat& page,
               const std::vector<Quad>& truth) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Quad> found = finder(page);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return score(truth, std::move(found), ms);
}

// Sums over a group of pages. Recall, precision and p95 are taken from the pooled panels and
// corners, so a page with many panels weighs more than one with few.
struct Tally {
    int pages = 0, ordered_pages = 0, order_right = 0;
    std::size_t truths = 0, found = 0, matched = 0;
    std::vector<double> errors;
    double ms = 0;

    void add(const PageResult& r) {
        ++pages;
        truths += r.truths, found += r.found, matched += r.matched;
        errors.insert(errors.end(), r.corner_errors.begin(), r.corner_errors.end());
        // A page without panels counts as all found (0 of 0), so it is kept out of the order
        // figures explicitly.
        if (r.all_found && r.truths > 0) ++ordered_pages, order_right += r.order_right;
        ms += r.ms;
    }
};

// Gives "-" when there is nothing to divide by, which keeps an empty group apart from a true
// 0.000.
std::string ratio(std::size_t part, std::size_t whole) {
    if (whole == 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

// Takes a copy, because it sorts.
std::string p95(std::vector<double> errors) {
    if (errors.empty()) return "-";
    std::sort(errors.begin(), errors.end());
    // The nearest-rank percentile, as a zero-based index. Four errors give ceil(3.8) - 1 = 3, the
    // largest; thirty give ceil(28.5) - 1 = 28, the second largest.
    const std::size_t index = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(errors.size()))) - 1;
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", errors[index]);
    return text;
}

// The column widths here have to agree with the second heading line in print_table.
std::string finder_columns(const Tally& t) {
    char text[96];
    const std::string order = std::to_string(t.order_right) + "/" + std::to_string(t.ordered_pages);
    std::snprintf(text, sizeof text, "%6s %6s %7s %7s %7.0f", ratio(t.matched, t.truths).c_str(),
                  ratio(t.matched, t.found).c_str(), p95(t.errors).c_str(), order.c_str(), t.pages ? t.ms / t.pages : 0.0);
    return text;
}

void print_table(const std::string& title, const std::vector<std::pair<std::string, std::pair<Tally, Tally>>>& rows) {
    std::printf("\n%-24s %5s %6s | %-38s | %-38s\n", title.c_str(), "", "", "finder", "baseline (contours + polygons)");
    std::printf("%-24s %5s %6s | %6s %6s %7s %7s %7s | %6s %6s %7s %7s %7s\n", "", "pages", "panels", "recall", "prec",
                "p95 %", "order", "ms", "recall", "prec", "p95 %", "order", "ms");
    // Pages and panels come from the finder's tally alone, since main adds the same pages to both.
    for (const auto& [name, pair] : rows)
        std::printf("%-24s %5d %6zu | %s | %s\n", name.c_str(), pair.first.pages, pair.first.truths,
                    finder_columns(pair.first).c_str(), finder_columns(pair.second).c_str());
}

// A reduced copy with the truth in green, the finder in red and the baseline
// in blue; beside it, every corner of the first panels enlarged with the
// truth point marked, to check the truth itself.
void draw_check(const std::filesystem::path& dir, const TruthPage& truth, const cv::Mat& page, const PageResult& finder,
                const PageResult& baseline) {
    const double scale = 1000.0 / page.cols;
    cv::Mat small;
    cv::resize(page, small, cv::Size(), scale, scale, cv::INTER_AREA);
    const auto outline = [&](const Quad& q, const cv::Scalar& colour, int width) {
        std::vector<cv::Point> p;
        // Coordinates are in sixteenths of a pixel, matching the shift of 4 given to polylines
        // (2^4 = 16), so the reduced outlines keep their fractions.
        for (const auto& c : q) p.emplace_back(cv::Point(cvRound(c.x * scale * 16), cvRound(c.y * scale * 16)));
        cv::polylines(small, p, true, colour, width, cv::LINE_AA, 4);
    };
    // Drawn from the widest line to the narrowest, so outlines that coincide still show as nested
    // colours.
    for (const auto& q : baseline.quads) outline(q, cv::Scalar(255, 0, 0), 3);
    for (const auto& q : finder.quads) outline(q, cv::Scalar(0, 0, 255), 2);
    for (std::size_t i = 0; i < truth.panels.size(); ++i) {
        outline(quad_of(truth.panels[i]), cv::Scalar(0, 180, 0), 1);
        const cv::Point2d c = truth.panels[i][0] * scale;
        cv::putText(small, std::to_string(i + 1), cv::Point(cvRound(c.x + 6), cvRound(c.y + 22)), cv::FONT_HERSHEY_SIMPLEX,
                    0.7, cv::Scalar(0, 140, 0), 2);
    }
    const std::string stem = std::filesystem::path(truth.file).stem().string();
    cv::imwrite((dir / (stem + "_check.png")).string(), small);

    // Each tile shows 48 x 48 page pixels at six times their size, so it is 288 pixels square.
    constexpr int kHalf = 24, kZoom = 6, kTile = 2 * kHalf * kZoom;
    const std::size_t panels = std::min<std::size_t>(truth.panels.size(), 3);
    // Without panels the mosaic would have no rows to write; the check image is already saved.
    if (panels == 0) return;
    cv::Mat mosaic(static_cast<int>(panels) * kTile, 4 * kTile, CV_8UC3, cv::Scalar(255, 255, 255));
    for (std::size_t i = 0; i < panels; ++i)
        for (std::size_t k = 0; k < 4; ++k) {
            const cv::Point2d c = truth.panels[i][k];
            const cv::Point origin(cvRound(c.x) - kHalf, cvRound(c.y) - kHalf);
            // Near the page's edge the window is cut to what exists, and the rest of the tile
            // stays white.
            const cv::Rect window = cv::Rect(origin, cv::Size(2 * kHalf, 2 * kHalf)) & cv::Rect(0, 0, page.cols, page.rows);
            if (window.empty()) continue;
            cv::Mat zoomed;
            cv::resize(page(window), zoomed, cv::Size(), kZoom, kZoom, cv::INTER_NEAREST);
            const cv::Rect tile(static_cast<int>(k) * kTile, static_cast<int>(i) * kTile, zoomed.cols, zoomed.rows);
            // The tile has exactly the zoomed size, so copyTo writes through the view into the
            // mosaic instead of allocating a new image.
            zoomed.copyTo(mosaic(tile));
            // Pixel centres sit in the middle of each enlarged block.
            const cv::Point2d mark = (c - cv::Point2d(window.x, window.y)) * kZoom + cv::Point2d(kZoom / 2.0, kZoom / 2.0) +
                                     cv::Point2d(tile.x, tile.y);
            // Sixteenths of a pixel again, so the cross can fall between pixels; its arms reach 20
            // pixels each way.
            const cv::Point m(cvRound(mark.x * 16), cvRound(mark.y * 16));
            cv::line(mosaic, m - cv::Point(16 * 20, 0), m + cv::Point(16 * 20, 0), cv::Scalar(0, 200, 0), 1, cv::LINE_AA, 4);
            cv::line(mosaic, m - cv::Point(0, 16 * 20), m + cv::Point(0, 16 * 20), cv::Scalar(0, 200, 0), 1, cv::LINE_AA, 4);
        }
    cv::imwrite((dir / (stem + "_corners.png")).string(), mosaic);
}

// rfind with position 0 tests for a prefix: "pencil grey 3px" passes, but the same word later in
// the text does not.
bool hand_drawn(const TruthPage& page) {
    return page.frame.rfind("pencil", 0) == 0 || page.frame.rfind("ink", 0) == 0 || page.frame.rfind("faint", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: score_finder PAGE_DIR [--pages] [--draw DIR]\n";
        return 0;
    }
    const std::filesystem::path dir = argv[1];
    bool per_page = false;
    std::filesystem::path draw_dir;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pages") per_page = true;
        else if (arg == "--draw" && i + 1 < argc) draw_dir = argv[++i];
    }
    // imwrite does not create missing directories.
    if (!draw_dir.empty()) std::filesystem::create_directories(draw_dir);

    std::vector<TruthPage> pages;
    try {
        pages = pageset::read_truth((dir / "truth.json").string());
    } catch (const std::exception& e) {
        std::cerr << "score_finder: " << (dir / "truth.json").string() << ": " << e.what() << "\n";
        return 0;
    }

    // In each pair the first tally is the finder's and the second the baseline's.
    std::map<std::string, std::pair<Tally, Tally>> by_kind, by_family, by_layout;
    std::pair<Tally, Tally> hard, hand, total;
    const auto add = [](std::pair<Tally, Tally>& slot, const PageResult& f, const PageResult& b) {
        slot.first.add(f);
        slot.second.add(b);
    };
    if (per_page)
        std::printf("%-28s %5s | %-22s | %-22s\n", "page", "true", "finder found/match p95%", "baseline found/match p95%");
    for (const TruthPage& truth : pages) {
        const cv::Mat page = cv::imread((dir / truth.file).string(), cv::IMREAD_COLOR);
        if (page.empty()) {
            std::cerr << "score_finder: cannot read " << (dir / truth.file).string() << "\n";
            // A skipped page enters no tally, so its panels do not count as missed.
            continue;
        }
        std::vector<Quad> expected;
        for (const auto& c : truth.panels) expected.push_back(quad_of(c));
        // Both finders get the same image and the same truth, so their columns compare directly.
        const PageResult f = run(quadlift::find_panels, page, expected);
        const PageResult b = run(pageset::baseline_find_panels, page, expected);
        add(by_kind[truth.kind], f, b);
        add(by_family[truth.family.empty() ? "-" : truth.family], f, b);
        add(by_layout[truth.layout], f, b);
        if (truth.hard) add(hard, f, b);
        if (hand_drawn(truth)) add(hand, f, b);
        add(total, f, b);
        if (per_page)
            std::printf("%-28s %5zu | %5zu %5zu %8s%s | %5zu %5zu %8s%s\n", truth.file.c_str(), expected.size(), f.found,
                        f.matched, p95(f.corner_errors).c_str(), f.all_found && !f.order_right ? " ORDER" : "      ",
                        b.found, b.matched, p95(b.corner_errors).c_str(),
                        b.all_found && !b.order_right ? " ORDER" : "      ");
        if (!draw_dir.empty()) draw_check(draw_dir, truth, page, f, b);
    }

    // The map yields the kinds in alphabetical order, and the summary rows follow. Those overlap
    // with the kinds and with each other, so the rows do not add up to TOTAL.
    std::vector<std::pair<std::string, std::pair<Tally, Tally>>> rows(by_kind.begin(), by_kind.end());
    rows.emplace_back("hard captures", hard);
    rows.emplace_back("hand-drawn", hand);
    rows.emplace_back("TOTAL", total);
    std::printf("\nA found outline matches a true panel at IoU >= %.2f. p95 %%: 95th percentile of corner error,\n"
                "%% of the panel's diagonal. order: pages in reading order / pages with every panel found.\n",
                kMatchIou);
    print_table("by kind", rows);
    print_table("by layout kind", {by_family.begin(), by_family.end()});
    print_table("by layout", {by_layout.begin(), by_layout.end()});
    return 0;
}
