// Writes the panel finder's test set: storyboard pages, scanned and
// photographed, with the exact corners of every panel in truth.json.
// make_panel_pages OUT_DIR [--seed N]. The same seed gives the same files.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "page_capture.h"
#include "page_sheet.h"
#include "panel_truth.h"

namespace {

using namespace pageset;

// One page of the set. For scans `angle` turns the sheet on the glass; for
// photos it is the camera's tilt.
struct Entry {
    std::string layout;
    bool photo = false;
    std::string frame;  // "black 3", "grey 2", "blue 5", "pencil 3", "ink 4", "faint 2"
    double angle = 0;
    std::string background = "desk";
    std::string light;  // any of "shadow", "glare", "dim", "edge" (a sharp shadow edge), "washout"
    bool landscape = false;
    bool grey = false;
    bool png = false;
    bool hard = false;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list{
        {"grid3x4", false, "black 3"},
        {"grid3x4", true, "black 4", 15, "desk", "glare"},
        {"grid2x3", false, "grey 2", 2.0},
        {"grid2x3", true, "blue 5", 22, "cloth", "shadow"},
        {"grid2x4", false, "blue 6", -1.2},
        {"grid2x4", true, "black 2", 10, "mat", "", false, true},
        {"cinema3", false, "black 8"},
        {"cinema3", true, "grey 3", 18, "desk", "shadow"},
        {"wide16x9", false, "black 4", 0.7},
        {"wide16x9", true, "black 3", 12, "cloth", "glare", true},
        {"header", false, "black 2", 0, "", "", false, true},
        {"header", true, "black 3", 20, "mat", "shadow"},
        {"caption_shared", false, "grey 4", -2.5},
        {"caption_shared", true, "black 5", 16, "desk", "glare"},
        {"gutter_tight", false, "black 2"},
        {"gutter_tight", true, "black 3", 8, "cloth"},
        {"fullpage", false, "black 6"},
        {"fullpage", true, "blue 4", 24, "desk"},
        {"small20", false, "black 2", 1.5},
        {"small20", true, "grey 3", 14, "mat", "glare"},
        {"blank", false, "black 3"},
        {"blank", true, "black 3", 15, "desk", "shadow"},
        {"inset", false, "black 3"},
        {"inset", true, "black 4", 18, "cloth"},
        {"marks", false, "black 3", 1.0},
        {"marks", true, "black 3", 12, "desk", "shadow"},
        {"pencil2x3", false, "pencil 3"},
        {"pencil2x3", true, "pencil 3", 17, "cloth"},
        {"ink2x4", false, "ink 5", -0.8, "", "", false, false, true},
        {"ink2x4", true, "ink 4", 21, "mat", "glare", false, true},
        {"land_grid3x2", false, "blue 3", 0, "", "", true},
        {"land_grid3x2", true, "black 1", 11, "desk", "", true},
        {"mixed", false, "black 4", -3.0},
        {"mixed", true, "black 5", 19, "cloth", "glare shadow"},
        {"thin_grid3x4", false, "grey 1", 2.2},
        {"wide16x9", false, "grey 5", 0, "", "", true, true},
        {"faint_pencil", false, "faint 2", 0.5, "", "", false, false, true, true},
        {"faint_pencil", true, "faint 2", 14, "desk", "dim", false, false, false, true},
        {"thin_glare", true, "grey 1", 23, "cloth", "washout", false, false, false, true},
        {"thin_shadow", true, "black 1", 21, "mat", "edge", false, false, false, true},
    };
    return list;
}

FrameStyle frame_style(const std::string& frame) {
    const auto space = frame.find(' ');
    const std::string ink = frame.substr(0, space);
    FrameStyle style;
    style.thickness = std::stod(frame.substr(space + 1));
    if (ink == "grey") style.colour = cv::Scalar(125, 125, 125);
    if (ink == "blue") style.colour = cv::Scalar(170, 90, 30);
    if (ink == "pencil") style.hand = Hand::Pencil, style.colour = cv::Scalar(80, 80, 85), style.opacity = 0.85;
    if (ink == "ink") style.hand = Hand::Ink, style.colour = cv::Scalar(20, 20, 25), style.opacity = 0.95;
    if (ink == "faint") style.hand = Hand::Pencil, style.colour = cv::Scalar(150, 150, 155), style.opacity = 0.5;
    return style;
}

bool has(const std::string& words, const std::string& word) { return words.find(word) != std::string::npos; }

PhotoSpec photo_spec(const Entry& e, const Sheet& sheet, cv::RNG& rng) {
    PhotoSpec spec;
    spec.size = e.landscape ? cv::Size(4000, 3000) : cv::Size(3000, 4000);
    spec.tilt_deg = e.angle;
    spec.tilt_dir_deg = rng.uniform(0.0, 360.0);
    spec.roll_deg = rng.uniform(-4.0, 4.0);
    spec.background = e.background;
    spec.fill = rng.uniform(0.78, 0.9);
    spec.light_slope = rng.uniform(0.1, 0.45);
    spec.blur = rng.uniform(0.6, 1.3);
    spec.noise = rng.uniform(2.5, 5.0);
    const cv::Point2d middle(sheet.image.cols / 2.0, sheet.image.rows / 2.0);
    if (has(e.light, "shadow") || has(e.light, "edge")) {
        spec.shadow = true;
        spec.shadow_at = middle + cv::Point2d(rng.uniform(-500.0, 500.0), rng.uniform(-800.0, 800.0));
        spec.shadow_angle_deg = rng.uniform(-60.0, 60.0);
        spec.shadow_width = rng.uniform(600.0, 1400.0);
        spec.shadow_depth = rng.uniform(0.3, 0.45);
        spec.shadow_soft = has(e.light, "edge") ? 6 : rng.uniform(25.0, 80.0);
        if (has(e.light, "edge")) spec.shadow_depth = 0.55, spec.shadow_width = 4000;
    }
    if (has(e.light, "glare") || has(e.light, "washout")) {
        spec.glare = true;
        spec.glare_at = middle + cv::Point2d(rng.uniform(-700.0, 700.0), rng.uniform(-1000.0, 1000.0));
        spec.glare_radius = rng.uniform(250.0, 500.0);
        spec.glare_strength = rng.uniform(0.45, 0.7);
        if (has(e.light, "washout") && !sheet.panels.empty()) {
            // Centred on a side of the second panel: that stretch of a thin frame is nearly white.
            const Corners& p = sheet.panels[std::min<std::size_t>(1, sheet.panels.size() - 1)];
            spec.glare_at = (p[0] + p[1]) * 0.5;
            spec.glare_radius = 220;
            spec.glare_strength = 0.85;
        }
    }
    if (has(e.light, "dim")) spec.brightness = 0.42, spec.noise = 11, spec.blur = 1.4;
    return spec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--seed")) {
        std::cerr << "usage: make_panel_pages OUT_DIR [--seed N]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::uint64_t seed = argc == 4 ? std::stoull(argv[3]) : 12;
    std::filesystem::create_directories(out);
    const auto start = std::chrono::steady_clock::now();

    std::vector<TruthPage> truth;
    for (std::size_t i = 0; i < entries().size(); ++i) {
        const Entry& e = entries()[i];
        cv::RNG rng(seed * 1000003ULL + i);
        const Sheet sheet = draw_sheet({e.layout, e.landscape, frame_style(e.frame)}, rng);
        Capture capture;
        if (e.photo) {
            capture = photograph(sheet.image, sheet.panels, photo_spec(e, sheet, rng), rng);
        } else {
            capture = scan(sheet.image, sheet.panels, {e.angle, rng.uniform(1.5, 3.0), rng.uniform(0.3, 0.7)}, rng);
        }
        if (e.grey) cv::cvtColor(capture.image, capture.image, cv::COLOR_BGR2GRAY);

        char number[8];
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        TruthPage page;
        page.kind = e.photo ? "photo" : "scan";
        page.file = std::string(number) + "_" + page.kind + "_" + e.layout + (e.png ? ".png" : ".jpg");
        page.layout = e.layout;
        page.frame = e.layout == "blank" ? "none" : e.frame;
        page.hard = e.hard;
        page.size = capture.image.size();
        page.panels = capture.panels;
        const std::vector<int> params = e.png ? std::vector<int>{cv::IMWRITE_PNG_COMPRESSION, 1}
                                              : std::vector<int>{cv::IMWRITE_JPEG_QUALITY,
                                                                 e.photo ? rng.uniform(80, 93) : rng.uniform(88, 96)};
        if (!cv::imwrite((out / page.file).string(), capture.image, params)) {
            std::cerr << "make_panel_pages: cannot write " << (out / page.file).string() << "\n";
            return 1;
        }
        truth.push_back(std::move(page));
    }
    write_truth((out / "truth.json").string(), truth);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << "make_panel_pages: " << truth.size() << " pages in " << seconds << " s\n";
    return 0;
}
