// The page set is only worth its truth: these checks find the frame strokes
// in generated pages and measure where their centre lines really are.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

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

// Signed distance from the true side to the darkness-weighted centre of the
// stroke, sampled across each side away from the corners where the paper on
// both sides is alike.
std::vector<double> stroke_offsets(const cv::Mat& grey, const std::vector<Corners>& panels) {
    std::vector<double> offsets;
    for (const Corners& quad : panels)
        for (std::size_t s = 0; s < 4; ++s) {
            const cv::Point2d a = quad[s], b = quad[(s + 1) % 4];
            const cv::Point2d along = (b - a) / cv::norm(b - a), across(-along.y, along.x);
            for (int k = 0; k < 7; ++k) {
                const cv::Point2d centre = a + (b - a) * (0.2 + 0.1 * k);
                const float before = grey_at(grey, centre - across * 10), after = grey_at(grey, centre + across * 10);
                // Tone or a photograph against one side moves the centre of darkness: sample only paper on both.
                if (std::abs(before - after) > 12) continue;
                const float paper = (before + after) / 2;
                double weight = 0, moment = 0;
                for (double o = -5; o <= 5; o += 0.25) {
                    const double ink = std::max(0.0, paper - grey_at(grey, centre + across * o) - 4.0);
                    weight += ink, moment += ink * o;
                }
                if (weight > 0) offsets.push_back(moment / weight);
            }
        }
    return offsets;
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
    cv::Mat grey;
    if (page.image.channels() == 3) cv::cvtColor(page.image, grey, cv::COLOR_BGR2GRAY);
    else grey = page.image;

    std::vector<double> offsets = stroke_offsets(grey, page.truth.panels);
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
                                           PageCase{56, "a drawing program's export", 12}));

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
