// The panel finder on pages drawn here: a scan, a photograph in perspective on
// a desk, blank sheets, and the things that are not panels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include <opencv2/imgproc.hpp>

#include "find/find_panels.h"
#include "find/quad_geometry.h"

namespace quadlift {
namespace {

struct DrawnPage {
    cv::Mat image;
    std::vector<Quad> panels;  // truth, in reading order
};

Quad box(float x0, float y0, float x1, float y1) {
    return {cv::Point2f(x0, y0), {x1, y0}, {x1, y1}, {x0, y1}};
}

void draw_frame(cv::Mat& page, const Quad& q, cv::Scalar colour, int thickness) {
    for (int i = 0; i < 4; ++i)
        cv::line(page, q[i], q[(i + 1) % 4], colour, thickness, cv::LINE_AA);
}

// A white sheet with rows × cols frames around a margin, frame centre lines
// on whole pixels.
DrawnPage grid_page(cv::Size size, int rows, int cols, int gutter, int thickness,
                    cv::Scalar colour = {0, 0, 0}) {
    DrawnPage page{cv::Mat(size, CV_8UC3, cv::Scalar(255, 255, 255)), {}};
    const int margin = size.width / 12;
    const int top = size.height / 10;
    const int w = (size.width - 2 * margin - (cols - 1) * gutter) / cols;
    const int h = (size.height - top - margin - (rows - 1) * gutter) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float x = float(margin + c * (w + gutter));
            const float y = float(top + r * (h + gutter));
            page.panels.push_back(box(x, y, x + w, y + h));
            draw_frame(page.image, page.panels.back(), colour, thickness);
        }
    return page;
}

// The sheet photographed: turned, in perspective (its top edge `far` as wide
// as its bottom edge), on a dark desk, lit from one side, with sensor noise.
DrawnPage photographed(const DrawnPage& sheet, double degrees, float far = 0.92f) {
    const cv::Size out(sheet.image.cols * 5 / 4, sheet.image.rows * 5 / 4);
    const cv::Point2f c(out.width / 2.0f, out.height / 2.0f);
    const float a = float(degrees * CV_PI / 180);
    const float w = sheet.image.cols * 0.42f, h = sheet.image.rows * 0.42f;
    auto turn = [&](float x, float y) {
        return c + cv::Point2f(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
    };
    const std::vector<cv::Point2f> from{{0, 0},
                                        {float(sheet.image.cols), 0},
                                        {float(sheet.image.cols), float(sheet.image.rows)},
                                        {0, float(sheet.image.rows)}};
    const std::vector<cv::Point2f> to{turn(-w * far, -h), turn(w * far, -h), turn(w, h),
                                      turn(-w, h)};
    const cv::Mat H = cv::getPerspectiveTransform(from, to);
    DrawnPage photo{cv::Mat(out, CV_8UC3, cv::Scalar(60, 75, 90)), {}};
    cv::warpPerspective(sheet.image, photo.image, H, out, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    for (const auto& q : sheet.panels) {
        std::vector<cv::Point2f> src(q.begin(), q.end()), dst;
        cv::perspectiveTransform(src, dst, H);
        photo.panels.push_back({dst[0], dst[1], dst[2], dst[3]});
    }
    // Light falling off towards the left, then sensor noise.
    cv::Mat ramp(1, out.width, CV_32F);
    for (int x = 0; x < out.width; ++x) ramp.at<float>(0, x) = 0.55f + 0.45f * x / out.width;
    cv::Mat light;
    cv::repeat(ramp, out.height, 1, light);
    cv::cvtColor(light, light, cv::COLOR_GRAY2BGR);
    cv::Mat lit;
    photo.image.convertTo(lit, CV_32FC3);
    lit = lit.mul(light);
    // Noise of its own seed: the same sheet gives the same photograph
    // whatever ran before it.
    cv::Mat noise(out, CV_32FC3);
    cv::RNG(0x9e3779b9).fill(noise, cv::RNG::NORMAL, 0, 6);
    lit += noise;
    lit.convertTo(photo.image, CV_8UC3);
    return photo;
}

double diagonal(const Quad& q) { return cv::norm(q[2] - q[0]); }

// Every true panel found, in order, each corner within `share` of its diagonal.
void expect_found(const std::vector<Quad>& found, const std::vector<Quad>& truth,
                  double share = 0.004) {
    ASSERT_EQ(found.size(), truth.size());
    for (size_t i = 0; i < truth.size(); ++i)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "panel " << i << " corner " << c);
            EXPECT_LE(cv::norm(found[i][c] - truth[i][c]), share * diagonal(truth[i]))
                << "found " << found[i][c] << " true " << truth[i][c];
        }
}

// A digital export: every frame a thin grey line filled edge to edge with a
// sky over grass.
DrawnPage exported_sheet() {
    DrawnPage sheet = grid_page({1500, 2121}, 3, 2, 80, 2, {150, 150, 150});
    for (const Quad& q : sheet.panels) {
        const cv::Rect inside{cv::Point(q[0]) + cv::Point(1, 1), cv::Point(q[2]) - cv::Point(1, 1)};
        const int horizon = inside.y + inside.height * 3 / 5;
        cv::rectangle(sheet.image, cv::Rect(inside.x, inside.y, inside.width, horizon - inside.y),
                      {235, 185, 150}, cv::FILLED);
        cv::rectangle(sheet.image, cv::Rect(inside.x, horizon, inside.width, inside.br().y - horizon),
                      {120, 190, 150}, cv::FILLED);
    }
    return sheet;
}

// The sheet under a lamp at `centre`: each colour lifted by `lift`, given the
// colour and the glare's strength there (1 at the centre, falling off over
// `radius`).
void under_a_lamp(DrawnPage& sheet, cv::Point2d centre, double radius,
                  const std::function<double(double, double)>& lift) {
    for (int y = 0; y < sheet.image.rows; ++y)
        for (int x = 0; x < sheet.image.cols; ++x) {
            const double r = std::hypot(x - centre.x, y - centre.y) / radius;
            cv::Vec3b& p = sheet.image.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c) p[c] = cv::saturate_cast<uchar>(lift(p[c], std::exp(-r * r)));
        }
}

TEST(FindPanels, CleanScanGivesEveryFrameInReadingOrder) {
    const DrawnPage page = grid_page({1500, 2121}, 3, 2, 30, 5);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, APerspectiveLineMeetingACornerAtAShallowAngleLeavesItOnTheFrame) {
    // A drawing program's page: a grey perspective line crosses the top
    // frame a little before the top-right corner and runs on down to the
    // right side, almost along it.
    DrawnPage page = grid_page({1500, 2121}, 3, 2, 60, 3);
    const Quad& panel = page.panels[3];
    const float width = panel[1].x - panel[0].x, height = panel[3].y - panel[0].y;
    cv::line(page.image, panel[1] + cv::Point2f(-0.07f * width, -0.3f * height),
             panel[1] + cv::Point2f(0.005f * width, 0.9f * height), {110, 110, 110}, 2, cv::LINE_AA);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, AWholeRowWashedOutByAGlareAtTheFootOfTheSheet) {
    // A digital export's last row under a lamp's glare, the sky lifted to
    // the paper's white: the rows above give its place.
    DrawnPage sheet = exported_sheet();
    under_a_lamp(sheet, {750, 1750}, 600, [](double p, double glare) { return p + (255 - p) * 0.6 * glare; });
    const DrawnPage photo = photographed(sheet, 5);
    const std::vector<Quad> found = find_panels(photo.image);
    ASSERT_EQ(found.size(), photo.panels.size());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_GT(quad_iou(found[i], photo.panels[i]), 0.95) << "panel " << i;
}

TEST(FindPanels, ThinBlueFramesAndNarrowGutters) {
    const DrawnPage page = grid_page({2400, 3394}, 4, 3, 9, 1, {200, 90, 20});
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, GreyscaleTurnedScan) {
    DrawnPage page = grid_page({1600, 2263}, 2, 2, 30, 3);
    const cv::Point2f c(800, 1130);
    const cv::Mat R = cv::getRotationMatrix2D(c, 3, 1);
    cv::warpAffine(page.image, page.image, R, page.image.size(), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    for (auto& q : page.panels) {
        std::vector<cv::Point2f> pts(q.begin(), q.end());
        cv::transform(pts, pts, R);
        q = {pts[0], pts[1], pts[2], pts[3]};
    }
    cv::Mat grey;
    cv::cvtColor(page.image, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(grey, page.image, cv::COLOR_GRAY2BGR);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, PhotographInPerspectiveOnADesk) {
    const DrawnPage photo = photographed(grid_page({1200, 1697}, 3, 2, 30, 4), 12);
    expect_found(find_panels(photo.image), photo.panels, 0.006);
}

// A shadow over the sheet's foot, its edge running along the frames above
// the last row, leaves the paper the desk's colour: that edge passes for the
// paper's, but the panels found run right up to it, where a sheet keeps a
// margin, and the row under the shadow is found past it.
TEST(FindPanels, TheRowUnderAShadowWhoseEdgeRunsAlongAGutter) {
    DrawnPage photo = photographed(grid_page({1500, 2121}, 3, 2, 80, 5), 4);
    const cv::Point2f above = (photo.panels[2][3] + photo.panels[3][2]) * 0.5f;
    const cv::Point2f below = (photo.panels[4][0] + photo.panels[5][1]) * 0.5f;
    const cv::Point2f edge = above + (below - above) * 0.2f;
    const cv::Point2f slope = photo.panels[3][2] - photo.panels[2][3];
    const float rise = slope.y / slope.x;
    const int w = photo.image.cols, h = photo.image.rows;
    const std::vector<cv::Point> shade{{0, cvRound(edge.y - rise * edge.x)},
                                       {w, cvRound(edge.y + rise * (w - edge.x))}, {w, h}, {0, h}};
    // The shadow leaves the paper the desk's colour.
    cv::Mat mask(photo.image.size(), CV_8UC1, cv::Scalar(0));
    cv::fillConvexPoly(mask, shade, cv::Scalar(255));
    cv::Mat grey, paper;
    cv::cvtColor(photo.image, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, paper, 110, 255, cv::THRESH_BINARY);
    cv::Mat dimmed;
    cv::multiply(photo.image, cv::Scalar(60 / 255.0, 75 / 255.0, 90 / 255.0), dimmed);
    dimmed.copyTo(photo.image, mask & paper);
    const PanelFindings found = find_panels_with_confidence(photo.image);
    expect_found(found.panels, photo.panels, 0.01);
    EXPECT_FALSE(found.may_miss);
}

TEST(FindPanels, ASheetPhotographedSteeplyFromItsFoot) {
    // The sheet's far edge two thirds as wide as its near one: no turn of
    // the picture lays its frames along the axes.
    const DrawnPage photo = photographed(grid_page({1200, 1697}, 4, 3, 24, 3), 3, 0.66f);
    expect_found(find_panels(photo.image), photo.panels, 0.006);
}

TEST(FindPanels, ColourFillsInThinGreyFramesUnderAGlare) {
    // A digital export printed and photographed under a lamp whose glare
    // lifts the colours towards the paper's brightness.
    DrawnPage sheet = exported_sheet();
    under_a_lamp(sheet, {750, 1000}, 700, [](double p, double glare) { return p * (1 + 0.3 * glare); });
    const DrawnPage photo = photographed(sheet, 5);
    // Every panel, in order, its corners on the frames: the grey line is no
    // darker than the colours it holds, so from the paper the frame is
    // where the picture begins. Measured there, no outline is unsure.
    const PanelFindings found = find_panels_with_confidence(photo.image);
    expect_found(found.panels, photo.panels);
    EXPECT_TRUE(found.unsure.empty());
}

TEST(FindPanels, BlankSheetsGiveNothing) {
    const DrawnPage blank{cv::Mat(1697, 1200, CV_8UC3, cv::Scalar(245, 245, 245)), {}};
    EXPECT_TRUE(find_panels(blank.image).empty());
    EXPECT_TRUE(find_panels(photographed(blank, 18).image).empty());
    EXPECT_TRUE(find_panels(cv::Mat()).empty());
}

TEST(FindPanels, PagesTooSmallOrThinForAPanelGiveNothing) {
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(31, 31), cv::Size(3000, 2), cv::Size(2, 3000),
                                cv::Size(4000, 60)}) {
        SCOPED_TRACE(testing::Message() << size);
        const cv::Mat page(size, CV_8UC3, cv::Scalar(120, 130, 140));
        const PanelFindings found = find_panels_with_confidence(page);
        EXPECT_TRUE(found.panels.empty());
        EXPECT_FALSE(found.may_miss);
    }
}

TEST(FindPanels, ThingsInsideAndAroundPanelsAreNotPanels) {
    DrawnPage page = grid_page({1500, 2121}, 2, 2, 150, 3);
    const Quad& first = page.panels[0];
    // A screen drawn inside the first panel.
    draw_frame(page.image, box(first[0].x + 110, first[0].y + 110, first[1].x - 150, first[2].y - 220),
               {0, 0, 0}, 3);
    // A caption box sharing the second panel's bottom line, with "text" in it.
    const Quad& second = page.panels[1];
    draw_frame(page.image, box(second[3].x, second[3].y, second[2].x, second[2].y + 90), {0, 0, 0}, 3);
    for (int i = 0; i < 4; ++i)
        cv::rectangle(page.image, cv::Rect(int(second[3].x) + 30 + 80 * i, int(second[3].y) + 35, 60, 20),
                      {40, 40, 40}, cv::FILLED);
    // Pencil strokes across the third panel's top and left sides, ending in
    // the gutter, and a band of marker tone over its right side.
    const Quad& third = page.panels[2];
    for (int i = 0; i < 5; ++i) {
        const cv::Point2f from(third[0].x + 40 + 70 * i, third[0].y + 120 + 30 * i);
        cv::line(page.image, from, cv::Point2f(third[0].x + 60 + 70 * i, third[0].y - 40),
                 {110, 110, 110}, 2, cv::LINE_AA);
        cv::line(page.image, cv::Point2f(third[0].x - 40, third[0].y + 300 + 60 * i),
                 cv::Point2f(third[0].x + 200, third[0].y + 340 + 40 * i), {90, 90, 90}, 2, cv::LINE_AA);
    }
    cv::rectangle(page.image, cv::Rect(int(third[1].x) - 25, int(third[1].y) + 200, 40, 160),
                  {170, 170, 170}, cv::FILLED);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, WhatIsLaidAgainstAFrameKeepsIt) {
    DrawnPage page = grid_page({1500, 2121}, 2, 2, 60, 3);
    // A dark photograph filling the first frame edge to edge: big patches
    // of dark grey, one of them light.
    const Quad& first = page.panels[0];
    std::mt19937 random(7);
    const int patch = 60;
    for (float y = first[0].y; y < first[2].y; y += patch)
        for (float x = first[0].x; x < first[1].x; x += patch) {
            const cv::Rect r(int(x), int(y), int(std::min<float>(patch, first[1].x - x)),
                             int(std::min<float>(patch, first[2].y - y)));
            const int level = random() % 5 == 0 ? 200 : 30 + int(random() % 70);
            cv::rectangle(page.image, r, cv::Scalar::all(level), cv::FILLED);
        }
    draw_frame(page.image, first, {0, 0, 0}, 3);
    // A light horizon cutting off a strip at the bottom of the second, with a
    // heavy box standing on it.
    const Quad& second = page.panels[1];
    const float horizon = second[3].y - 0.15f * (second[3].y - second[0].y);
    cv::line(page.image, cv::Point2f(second[0].x, horizon), cv::Point2f(second[1].x, horizon),
             {150, 150, 150}, 2, cv::LINE_AA);
    draw_frame(page.image, box(second[0].x + 80, horizon - 250, second[0].x + 330, horizon), {0, 0, 0}, 3);
    // A floor of wash laid against the bottom line of the fourth.
    const Quad& fourth = page.panels[3];
    std::vector<cv::Point> floor{cv::Point(fourth[3]), cv::Point(fourth[2]),
                                 cv::Point(fourth[2] + cv::Point2f(-150, -200)),
                                 cv::Point(fourth[3] + cv::Point2f(150, -200))};
    cv::fillConvexPoly(page.image, floor, cv::Scalar::all(185), cv::LINE_AA);
    draw_frame(page.image, fourth, {0, 0, 0}, 3);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, ADrawingThatSplitsAPanelJoinedToItsNeighbour) {
    DrawnPage page = grid_page({1500, 2121}, 3, 2, 60, 3);
    const Quad& first = page.panels[0];
    // A building drawn into the first panel's top left corner, its walls
    // as heavy as the frame and running into it, and a figure crossing the
    // horizon.
    const cv::Point2f corner(first[0].x + 280, first[0].y + 230);
    cv::line(page.image, cv::Point2f(corner.x, first[0].y), corner, {0, 0, 0}, 3, cv::LINE_AA);
    cv::line(page.image, cv::Point2f(first[0].x, corner.y), corner, {0, 0, 0}, 3, cv::LINE_AA);
    cv::line(page.image, cv::Point2f(first[0].x, corner.y + 120), cv::Point2f(first[1].x, corner.y + 120),
             {0, 0, 0}, 3, cv::LINE_AA);
    cv::ellipse(page.image, cv::Point(int(corner.x) + 150, int(corner.y) + 120), {40, 90}, 0, 0, 360,
                {0, 0, 0}, 3, cv::LINE_AA);
    // An arrow from it across the gutter into the second.
    cv::line(page.image, cv::Point2f(first[1].x - 150, corner.y + 60),
             cv::Point2f(page.panels[1][0].x + 150, corner.y + 40), {0, 0, 0}, 4, cv::LINE_AA);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, StrokesAcrossAGutterOrAPanelBreakNothing) {
    DrawnPage page = grid_page({1500, 2121}, 2, 2, 45, 3);
    const Quad& below = page.panels[2];
    // Pencil strokes from one panel across the gutter into the one below.
    for (int i = 0; i < 5; ++i) {
        const cv::Point2f from(below[0].x - 30 + 70 * i, below[0].y + 50 + 40 * i);
        cv::line(page.image, from, from + cv::Point2f(320, -200), {110, 110, 110}, 2, cv::LINE_AA);
    }
    // A horizon from frame to frame, and a stroke from top to bottom.
    cv::line(page.image, page.panels[1][0] + cv::Point2f(0, 300), page.panels[1][1] + cv::Point2f(0, 320),
             {60, 60, 60}, 3, cv::LINE_AA);
    cv::line(page.image, page.panels[3][0] + cv::Point2f(150, 0), page.panels[3][3] + cv::Point2f(170, 0),
             {60, 60, 60}, 3, cv::LINE_AA);
    expect_found(find_panels(page.image), page.panels);
}

TEST(FindPanels, LightPrintedFramesAroundToneAndHeavyDrawing) {
    // Light grey frames, as a printed template's.
    DrawnPage sheet = grid_page({1500, 2121}, 3, 3, 50, 2, {170, 170, 170});
    // A tone filling the fifth frame edge to edge, nearly as dark as its
    // frame: the frame is still measured on its centre line.
    const Quad& fifth = sheet.panels[4];
    cv::rectangle(sheet.image, fifth[0], fifth[2], cv::Scalar::all(195), cv::FILLED);
    draw_frame(sheet.image, fifth, {170, 170, 170}, 2);
    // A heavy horizon from frame to frame across the seventh, with a crowd
    // of buildings above it, and a heavy box drawn in the third.
    const Quad& seventh = sheet.panels[6];
    const float horizon = seventh[0].y + 0.3f * (seventh[3].y - seventh[0].y);
    cv::line(sheet.image, cv::Point2f(seventh[0].x, horizon), cv::Point2f(seventh[1].x, horizon),
             {0, 0, 0}, 4, cv::LINE_AA);
    for (float x = seventh[0].x + 20; x < seventh[1].x - 60; x += 70)
        cv::rectangle(sheet.image, cv::Point2f(x, seventh[0].y), cv::Point2f(x + 45, horizon),
                      {40, 40, 40}, 3, cv::LINE_AA);
    const Quad& third = sheet.panels[2];
    draw_frame(sheet.image, box(third[0].x + 90, third[0].y + 80, third[1].x - 90, third[2].y - 120),
               {0, 0, 0}, 5);
    const DrawnPage photo = photographed(sheet, 8);
    expect_found(find_panels(photo.image), photo.panels, 0.006);
}

TEST(FindPanels, APhotographsOwnStraightEdgesAreNotItsFrame) {
    DrawnPage sheet = grid_page({1500, 2121}, 3, 2, 50, 3);
    // A street photograph pasted edge to edge into the fifth frame: sky,
    // buildings of many tones, a road, and a lamp post from top to bottom
    // as dark as the frame.
    const Quad& fifth = sheet.panels[4];
    const cv::Rect inside{cv::Point(fifth[0]), cv::Point(fifth[2])};
    const int horizon = inside.y + inside.height * 2 / 3;
    cv::rectangle(sheet.image, inside, {200, 170, 120}, cv::FILLED);
    std::mt19937 random(11);
    for (int x = inside.x; x < inside.br().x; x += 45) {
        const int top = inside.y + 40 + int(random() % 150);
        cv::rectangle(sheet.image, cv::Rect(x, top, std::min(45, inside.br().x - x), horizon - top),
                      cv::Scalar::all(60 + random() % 120), cv::FILLED);
    }
    cv::rectangle(sheet.image, cv::Rect(inside.x, horizon, inside.width, inside.br().y - horizon),
                  {70, 75, 80}, cv::FILLED);
    const int post = inside.x + inside.width * 7 / 10;
    cv::line(sheet.image, {post, inside.y}, {post, inside.br().y}, {10, 10, 10}, 5);
    draw_frame(sheet.image, fifth, {0, 0, 0}, 3);
    const DrawnPage photo = photographed(sheet, 6);
    expect_found(find_panels(photo.image), photo.panels, 0.006);
}

TEST(FindPanels, APanelBesideATallerOneKeepsItsOwnBottom) {
    // Rows of unequal panels: the right one of the last row is shorter than
    // its neighbour, with blank paper below it, photographed under a shadow.
    DrawnPage sheet{cv::Mat(2121, 1500, CV_8UC3, cv::Scalar(255, 255, 255)), {}};
    for (const Quad& q : {box(125, 212, 725, 900), box(775, 212, 1375, 900), box(125, 950, 900, 1850),
                          box(950, 950, 1375, 1500)}) {
        sheet.panels.push_back(q);
        draw_frame(sheet.image, q, {0, 0, 0}, 3);
    }
    cv::Mat shade(sheet.image.size(), CV_8UC3, cv::Scalar::all(0));
    cv::fillConvexPoly(shade, std::vector<cv::Point>{{700, 2121}, {1500, 1100}, {1500, 2121}}, cv::Scalar::all(90),
                       cv::LINE_AA);
    cv::GaussianBlur(shade, shade, {0, 0}, 40);
    sheet.image -= shade;
    const DrawnPage photo = photographed(sheet, 7);
    expect_found(find_panels(photo.image), photo.panels, 0.006);
}

TEST(FindPanels, APanelAboveAWiderOneKeepsItsOwnSide) {
    // Two halves over a wider panel and a short one, in steep perspective:
    // the wider panel's right side is no line of the upper left one, whose
    // grown outline would run across the gutter and over its neighbour.
    DrawnPage sheet{cv::Mat(2828, 2000, CV_8UC3, cv::Scalar(250, 248, 252)), {}};
    for (const Quad& q : {box(150, 300, 1850, 900), box(150, 924, 988, 1424), box(1012, 924, 1850, 1424),
                          box(150, 1448, 1206, 2048), box(1230, 1448, 1850, 1828)}) {
        sheet.panels.push_back(q);
        draw_frame(sheet.image, q, {40, 40, 40}, 4);
    }
    const DrawnPage photo = photographed(sheet, 0, 0.8f);
    expect_found(find_panels(photo.image), photo.panels, 0.006);
}

}  // namespace
}  // namespace quadlift
