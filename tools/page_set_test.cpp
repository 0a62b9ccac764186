// The page set is only worth its truth: these checks find the frame strokes
// in generated pages and measure where their centre lines really are.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "page_ink.h"
#include "page_list.h"
#include "panel_truth.h"
#include "sheet_plan.h"

namespace {

using pageset::Corners;

float grey_at(const cv::Mat& grey, cv::Point2d p) {
    cv::Mat patch;
    cv::getRectSubPix(grey, cv::Size(1, 1), cv::Point2f(p), patch, CV_32F);
    return patch.at<float>(0, 0);
}

cv::Mat grey_of(const cv::Mat& image) {
    cv::Mat grey;
    if (image.channels() == 3) cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    else grey = image;
    return grey;
}

// Signed distance from the true side a..b to the darkness-weighted centre of
// the stroke within `reach` of it, positive towards the panel's inside; none
// where the paper `reach` + 5 either side differs (tone or a photograph
// against one side moves the centre of darkness).
std::optional<double> stroke_offset(const cv::Mat& grey, cv::Point2d a, cv::Point2d b, double at, double reach) {
    const cv::Point2d along = (b - a) / cv::norm(b - a), across(-along.y, along.x);
    const cv::Point2d centre = a + (b - a) * at;
    const float before = grey_at(grey, centre - across * (reach + 5)), after = grey_at(grey, centre + across * (reach + 5));
    if (std::abs(before - after) > 12) return std::nullopt;
    const float paper = (before + after) / 2;
    double weight = 0, moment = 0;
    for (double o = -reach; o <= reach; o += 0.25) {
        const double ink = std::max(0.0, paper - grey_at(grey, centre + across * o) - 4.0);
        weight += ink, moment += ink * o;
    }
    if (weight <= 0) return std::nullopt;
    return moment / weight;
}

// Stroke offsets sampled along each side, away from the corners.
std::vector<double> stroke_offsets(const cv::Mat& grey, const std::vector<Corners>& panels) {
    std::vector<double> offsets;
    for (const Corners& quad : panels)
        for (std::size_t s = 0; s < 4; ++s)
            for (int k = 0; k < 7; ++k)
                if (const auto o = stroke_offset(grey, quad[s], quad[(s + 1) % 4], 0.2 + 0.1 * k, 5)) offsets.push_back(*o);
    return offsets;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct PageCase {
    std::size_t index;
    const char* what;
    std::size_t panels;
};

class TruthOnStrokes : public ::testing::TestWithParam<PageCase> {};

TEST_P(TruthOnStrokes, CornersSitOnTheFrameCentreLines) {
    const PageCase c = GetParam();
    SCOPED_TRACE(c.what);
    const pageset::GeneratedPage page = pageset::generate_page(c.index);
    ASSERT_EQ(page.truth.panels.size(), c.panels);
    std::vector<double> offsets = stroke_offsets(grey_of(page.image), page.truth.panels);
    ASSERT_GT(offsets.size(), c.panels * 15);
    for (double& o : offsets) o = std::abs(o);
    std::sort(offsets.begin(), offsets.end());
    // Sketch lines and text crossing a side spoil a few samples; the rest
    // must sit on the truth to a small fraction of a pixel.
    EXPECT_LT(offsets[offsets.size() / 2], 0.1);
    EXPECT_LT(offsets[offsets.size() * 8 / 10], 0.25);
}

INSTANTIATE_TEST_SUITE_P(Pages, TruthOnStrokes,
                         ::testing::Values(PageCase{2, "scan turned 2 degrees", 6},
                                           PageCase{3, "photo tilted 22 degrees, shadow band", 6},
                                           PageCase{48, "two studio sheets, frames over table rules", 10},
                                           PageCase{51, "gutterless grid photographed", 9},
                                           PageCase{56, "a drawing program's export", 12},
                                           PageCase{68, "rounded frames beside field boxes", 4},
                                           PageCase{71, "16:9 panels over field boxes, photographed over a grid",
                                                    6},
                                           PageCase{74, "one panel over the printable area", 1}));

using Line = std::pair<cv::Point2d, cv::Point2d>;  // a point on it, its direction

// The line through the stroke's centres found along the side a..b.
std::optional<Line> side_line(const cv::Mat& grey, cv::Point2d a, cv::Point2d b, double reach) {
    const cv::Point2d along = (b - a) / cv::norm(b - a), across(-along.y, along.x);
    std::vector<cv::Point2f> centres;
    // Close enough that a hand's short tremble averages out.
    for (int k = 0; k <= 56; ++k) {
        const double at = 0.15 + 0.0125 * k;
        if (const auto o = stroke_offset(grey, a, b, at, reach)) centres.emplace_back(a + (b - a) * at + across * *o);
    }
    if (centres.size() < 20) return std::nullopt;
    cv::Vec4f fit;
    cv::fitLine(centres, fit, cv::DIST_HUBER, 0, 0.01, 0.01);
    return Line{{fit[2], fit[3]}, {fit[0], fit[1]}};
}

cv::Point2d crossing(const Line& l, const Line& m) {
    const cv::Point2d r = m.first - l.first;
    const double t = (r.x * m.second.y - r.y * m.second.x) / (l.second.x * m.second.y - l.second.y * m.second.x);
    return l.first + l.second * t;
}

struct FrameCase {
    std::size_t index;
    const char* what;
    std::size_t panels;
    double reach;      // page pixels from the side within which its stroke lies
    double tolerance;  // page pixels between a truth corner and where its sides' lines cross
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.what; }

class SidesMeetAtTruth : public ::testing::TestWithParam<FrameCase> {};

// Whatever a frame's corners look like (turned on an arc, overshooting,
// wobbling, doubled), its truth corner is where its sides' lines cross.
TEST_P(SidesMeetAtTruth, CornersWhereTheSidesLinesCross) {
    const FrameCase c = GetParam();
    SCOPED_TRACE(c.what);
    const pageset::GeneratedPage page = pageset::generate_page(c.index);
    ASSERT_EQ(page.truth.panels.size(), c.panels);
    const cv::Mat grey = grey_of(page.image);
    std::vector<double> errors;
    for (const Corners& quad : page.truth.panels) {
        std::optional<Line> sides[4];
        for (std::size_t s = 0; s < 4; ++s) sides[s] = side_line(grey, quad[s], quad[(s + 1) % 4], c.reach);
        for (std::size_t s = 0; s < 4; ++s)
            if (sides[s] && sides[(s + 3) % 4]) errors.push_back(cv::norm(crossing(*sides[(s + 3) % 4], *sides[s]) - quad[s]));
    }
    ASSERT_GE(errors.size(), c.panels * 3);
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], c.tolerance / 2);
    EXPECT_LT(errors[errors.size() * 9 / 10], c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SidesMeetAtTruth,
    ::testing::Values(FrameCase{67, "rounded corners, scanned", 3, 5, 0.3},
                      FrameCase{73, "rounded corners, photographed over a checked cloth", 10, 5, 0.5},
                      FrameCase{74, "one panel over the printable area", 1, 5, 0.3},
                      FrameCase{66, "ruled by hand, photographed", 3, 6, 1.0},
                      FrameCase{70, "ruled by hand beside look-alike field boxes", 6, 6, 1.0},
                      FrameCase{72, "12 px marker", 4, 11, 1.0},
                      FrameCase{75, "14 px marker at the sheet's edge, photographed over a grid", 1, 10, 1.0}));

// A rounded frame leaves its truth corners on paper, outside the stroke.
TEST(RoundedFrames, TruthCornersOnPaperOutsideTheArc) {
    for (const std::size_t index : {67u, 68u, 73u}) {
        SCOPED_TRACE(index);
        const pageset::GeneratedPage page = pageset::generate_page(index);
        const cv::Mat grey = grey_of(page.image);
        for (const Corners& quad : page.truth.panels)
            for (std::size_t s = 0; s < 4; ++s) {
                const cv::Point2d out = quad[s] - (quad[(s + 2) % 4] - quad[s]) / cv::norm(quad[(s + 2) % 4] - quad[s]) * 12;
                const cv::Point2d side = (quad[s] + quad[(s + 1) % 4]) / 2;
                const float paper = grey_at(grey, out), stroke = grey_at(grey, side);
                ASSERT_GT(paper - stroke, 40);
                EXPECT_LT(std::abs(grey_at(grey, quad[s]) - paper), 0.25 * (paper - stroke));
            }
    }
}

// A double frame's truth is its outer line: the second line runs inside the
// panel, none outside, and the stroke on the truth is centred on it.
TEST(DoubleFrames, TruthOnTheOuterLine) {
    for (const std::size_t index : {65u, 69u}) {
        SCOPED_TRACE(index);
        const pageset::GeneratedPage page = pageset::generate_page(index);
        const cv::Mat grey = grey_of(page.image);
        const double gap = pageset::double_line_gap(pageset::frame_style(page.truth.frame));
        std::vector<double> outer, inner, outside;
        for (const Corners& quad : page.truth.panels)
            for (std::size_t s = 0; s < 4; ++s) {
                const cv::Point2d a = quad[s], b = quad[(s + 1) % 4];
                const cv::Point2d along = (b - a) / cv::norm(b - a), across(-along.y, along.x);
                for (int k = 0; k < 9; ++k) {
                    const cv::Point2d centre = a + (b - a) * (0.1 + 0.1 * k);
                    const float paper = grey_at(grey, centre - across * 2 * gap);
                    std::vector<std::pair<double, double>> profile;  // offset, ink
                    for (double o = -1.5 * gap; o <= 1.5 * gap; o += 0.25)
                        profile.emplace_back(o, std::max(0.0, paper - grey_at(grey, centre + across * o) - 4.0));
                    // The inner line: the darkest point clear of the truth's own stroke.
                    double q = 0, darkest = 0;
                    for (const auto& [o, ink] : profile)
                        if (o > 0.25 * gap && ink > darkest) q = o, darkest = ink;
                    double weight = 0, moment = 0, beyond = 0;
                    for (const auto& [o, ink] : profile) {
                        if (std::abs(o) < q / 2) weight += ink, moment += ink * o;
                        if (o < -q / 2) beyond += ink;
                    }
                    if (weight <= 0 || darkest < 30) continue;
                    outer.push_back(std::abs(moment / weight));
                    inner.push_back(q);
                    outside.push_back(beyond / weight);
                }
            }
        ASSERT_GT(outer.size(), page.truth.panels.size() * 20);
        EXPECT_LT(median(outer), 0.15);
        EXPECT_GT(median(inner), 0.5 * gap);
        EXPECT_LT(median(inner), 1.1 * gap);
        EXPECT_LT(median(outside), 0.05);
    }
}

// A boarding program's export is never captured: its thin grey frames cover
// exactly the whole pixels within half their width of the truth lines,
// darkening the white paper outside and the flat colours inside alike.
TEST(DigitalExport, FramesExactlyOnTheTruthPixels) {
    const pageset::GeneratedPage page = pageset::generate_page(78);
    ASSERT_EQ(page.truth.kind, "digital");
    ASSERT_EQ(page.truth.panels.size(), 8u);
    const pageset::FrameStyle style = pageset::frame_style(page.truth.frame);
    const int half = static_cast<int>(style.thickness / 2);
    const double grey = style.colour[0];
    for (const Corners& quad : page.truth.panels)
        for (std::size_t s = 0; s < 4; ++s) {
            const cv::Point2d a = quad[s], b = quad[(s + 1) % 4];
            ASSERT_EQ(a.x, std::round(a.x));
            ASSERT_EQ(a.y, std::round(a.y));
            const cv::Point along((b - a) / cv::norm(b - a)), in(-along.y, along.x);
            for (int k = 1; k < 10; ++k) {
                const cv::Point at(a + (b - a) * (k / 10.0));
                SCOPED_TRACE(testing::Message() << "side " << s << " at " << at);
                for (int o = 1; o <= half; ++o) EXPECT_EQ(page.image.at<cv::Vec3b>(at - in * o), cv::Vec3b::all(static_cast<uchar>(grey)));
                EXPECT_EQ(page.image.at<cv::Vec3b>(at - in * (half + 1)), cv::Vec3b(255, 255, 255));
                const cv::Vec3b frame = page.image.at<cv::Vec3b>(at + in * half), fill = page.image.at<cv::Vec3b>(at + in * (half + 1));
                for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(frame[ch], fill[ch] * grey / 255, 1.5);
            }
        }
}

TEST(PagesWithoutPanels, ScriptPagesHaveNone) {
    for (const std::size_t index : {76u, 77u}) {
        SCOPED_TRACE(index);
        const pageset::GeneratedPage page = pageset::generate_page(index);
        EXPECT_TRUE(page.truth.panels.empty());
        EXPECT_EQ(page.truth.frame, "none");
        EXPECT_EQ(page.truth.family, "no panels");
    }
}

TEST(PageList, AtLeastThirtyPagesHalfScannedHalfPhotographed) {
    std::map<std::string, int> kinds;
    for (std::size_t i = 0; i < pageset::page_count(); ++i) ++kinds[pageset::page_entry(i).kind];
    EXPECT_GE(kinds["scan"] + kinds["photo"], 30);
    EXPECT_LE(std::abs(kinds["scan"] - kinds["photo"]), 2);
    // Pages straight from a drawing program are few beside the captures.
    EXPECT_LE(kinds["digital"], 3);
    EXPECT_EQ(kinds.size(), 3u);
}

TEST(PageList, EveryLayoutKindAsScanAndAsPhoto) {
    std::map<std::string, std::set<std::string>> captures;
    for (std::size_t i = 0; i < pageset::page_count(); ++i) {
        const pageset::PageEntry e = pageset::page_entry(i);
        captures[pageset::layout_family(e.layout)].insert(e.kind);
    }
    for (const auto& [family, kinds] : captures) {
        SCOPED_TRACE(family);
        EXPECT_TRUE(kinds.count("photo"));
        EXPECT_TRUE(kinds.count("scan") || kinds.count("digital"));
    }
}

// Truth lists panels as a reader takes them: two sheets side by side read
// row by row across both, even when one sheet lies a little lower.
TEST(ReadingOrder, RowsAcrossSheetsThenLeftToRight) {
    std::vector<cv::Rect2d> panels;
    std::vector<pageset::Inside> insides;
    for (int sheet = 1; sheet >= 0; --sheet)
        for (int row = 2; row >= 0; --row) {
            panels.emplace_back(sheet * 1000, row * 500 + sheet * 40, 800, 500);
            insides.push_back(sheet ? pageset::Inside::Room : pageset::Inside::Sketch);
        }
    pageset::sort_into_rows(panels, insides);
    ASSERT_EQ(panels.size(), 6u);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panels[i].x, (i % 2) * 1000.0);
        EXPECT_EQ(panels[i].y, (i / 2) * 500.0 + (i % 2) * 40);
        EXPECT_EQ(insides[i], i % 2 ? pageset::Inside::Room : pageset::Inside::Sketch);
    }
}

TEST(TruthFile, ReadsBackWhatWasWritten) {
    pageset::TruthPage page;
    page.file = "01_scan_\"odd\".jpg";
    page.kind = "scan";
    page.layout = "grid2x3";
    page.family = "gutter grids";
    page.frame = "pencil 3";
    page.hard = true;
    page.size = {3000, 4243};
    page.panels = {Corners{cv::Point2d(10.25, 20.5), {900.125, 21}, {901, 700.75}, {11, 699}}};
    pageset::TruthPage blank = page;
    blank.file = "02_photo_blank.jpg";
    blank.panels.clear();

    const auto path = std::filesystem::temp_directory_path() / "page_set_test_truth.json";
    pageset::write_truth(path.string(), {page, blank});
    const std::vector<pageset::TruthPage> read = pageset::read_truth(path.string());
    std::filesystem::remove(path);

    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].file, page.file);
    EXPECT_EQ(read[0].family, "gutter grids");
    EXPECT_EQ(read[0].frame, "pencil 3");
    EXPECT_TRUE(read[0].hard);
    EXPECT_EQ(read[0].size, page.size);
    ASSERT_EQ(read[0].panels.size(), 1u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(cv::norm(read[0].panels[0][k] - page.panels[0][k]), 0, 1e-3);
    EXPECT_TRUE(read[1].panels.empty());
}

TEST(TruthFile, NamesWhatIsWrong) {
    const auto path = std::filesystem::temp_directory_path() / "page_set_test_bad.json";
    const char* bad[] = {"", "{\"pages\":[{\"file\":\"a.jpg\"}]}", "{\"pages\":[{\"file\":\"a\",\"kind\":\"scan\","
                                                                  "\"layout\":\"x\",\"panels\":[[[1,2],[3,4]]]}]}"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        FILE* f = std::fopen(path.string().c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        EXPECT_THROW(pageset::read_truth(path.string()), std::runtime_error);
    }
    std::filesystem::remove(path);
}

}  // namespace
