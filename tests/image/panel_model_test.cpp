// The learned choice among a page's outlines: what it sees of a frame, a
// table cell, a caption strip and a box inside a panel, how the built-in
// model decides them, and that training again decides them the same way.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "find/candidate_features.h"
#include "find/field_boxes.h"
#include "find/sheet_room.h"
#include "find/page_outlines.h"
#include "find/panel_model.h"
#include "find/quad_geometry.h"
#include "page_list.h"

namespace quadlift {
namespace {

float feature(const CandidateFeatures& f, const char* name) {
    const auto& names = feature_names();
    for (int k = 0; k < feature_count; ++k)
        if (std::string(names[k]) == name) return f[k];
    ADD_FAILURE() << "no feature " << name;
    return 0;
}

void rectangle(cv::Mat& page, cv::Rect r, int thickness) {
    cv::rectangle(page, r, cv::Scalar(20, 20, 20), thickness, cv::LINE_AA);
}

// A scanned sheet: six 16:9 frames in two columns, each with a caption strip
// ruled off under it as heavily as the frame; a small box drawn inside the
// first panel; under them a table of four cells in a row, ruled lighter.
struct DrawnSheet {
    cv::Mat image;
    cv::Rect panel, caption, box, cell;
};

DrawnSheet drawn_sheet() {
    DrawnSheet s{cv::Mat(3300, 2550, CV_8UC3, cv::Scalar(250, 250, 250)), {}, {}, {}, {}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const cv::Rect frame(200 + col * 1125, 250 + row * 850, 1025, 576);
            rectangle(s.image, frame, 5);
            const cv::Rect strip(frame.x, frame.br().y, frame.width, 170);
            rectangle(s.image, strip, 5);
            if (row == 0 && col == 0) s.panel = frame, s.caption = strip;
        }
    s.box = cv::Rect(s.panel.x + 300, s.panel.y + 150, 260, 200);
    rectangle(s.image, s.box, 3);
    for (int c = 0; c < 4; ++c) {
        const cv::Rect cell(200 + c * 537, 2850, 537, 250);
        rectangle(s.image, cell, 2);
        if (c == 1) s.cell = cell;
    }
    return s;
}

Quad quad_of(cv::Rect r) {
    return {cv::Point2f(float(r.x), float(r.y)), {float(r.br().x), float(r.y)},
            {float(r.br().x), float(r.br().y)}, {float(r.x), float(r.br().y)}};
}

// The outline found nearest `r` (page pixels); -1 when none covers it well.
int outline_at(const PageOutlines& outlines, cv::Rect r) {
    int best = -1;
    double best_overlap = 0.8;
    for (size_t i = 0; i < outlines.all.size(); ++i) {
        const double overlap = quad_iou(on_page(outlines.all[i].quad, outlines), quad_of(r));
        if (overlap > best_overlap) best_overlap = overlap, best = int(i);
    }
    return best;
}

struct Named {
    const char* what;
    cv::Rect DrawnSheet::*where;
    bool panel;
};

const Named kinds[] = {
    {"a panel's frame", &DrawnSheet::panel, true},
    {"its caption strip", &DrawnSheet::caption, false},
    {"a box drawn inside the panel", &DrawnSheet::box, false},
    {"a cell of a lighter table", &DrawnSheet::cell, false},
};

TEST(PanelModel, FeaturesOfAFrameAStripABoxAndATableCell) {
    const DrawnSheet sheet = drawn_sheet();
    const PageOutlines outlines = page_outlines(sheet.image);
    int at[4];
    for (int k = 0; k < 4; ++k) {
        at[k] = outline_at(outlines, sheet.*kinds[k].where);
        ASSERT_GE(at[k], 0) << kinds[k].what << " is among the outlines";
    }
    const auto& frame = outlines.features[at[0]];
    const auto& strip = outlines.features[at[1]];
    const auto& box = outlines.features[at[2]];
    const auto& cell = outlines.features[at[3]];
    EXPECT_GT(feature(frame, "support_least"), 0.9);
    EXPECT_NEAR(feature(frame, "weight_vs_page"), 1.0, 0.3);
    EXPECT_GE(feature(frame, "alike"), 5) << "the five other frames";
    EXPECT_GE(feature(frame, "holds"), 1) << "the box";
    EXPECT_GE(feature(frame, "row_mates"), 1);
    EXPECT_GE(feature(frame, "column_mates"), 2);
    EXPECT_GE(feature(frame, "beside_a_strip"), 1);
    EXPECT_GT(feature(strip, "log_elongation"), std::log(4.0)) << "a strip's shape";
    EXPECT_GT(feature(box, "inside_of"), feature(frame, "inside_of"));
    EXPECT_LT(feature(box, "log_area"), feature(frame, "log_area") - 1.5);
    EXPECT_LT(feature(cell, "weight_vs_page"), 0.8) << "ruled lighter than the frames";
    EXPECT_GE(feature(cell, "row_mates"), 3);
    EXPECT_GE(feature(cell, "shares_strokes"), 2) << "its neighbours in the table";
}

// Lying inside an outline round a group of panels (a comic's row, a grid
// round its gutters) is not lying inside a panel.
TEST(PanelModel, InsideAGroupOfPanelsIsNotInsideAPanel) {
    auto outline = [](cv::Rect r) {
        Candidate c;
        c.quad = c.inner = quad_of(r);
        c.support = 1;
        c.thickness = 3;
        c.side_weight = {1, 1, 1, 1};
        c.side_support = {1, 1, 1, 1};
        return c;
    };
    const std::vector<Candidate> all{
        outline({100, 100, 400, 300}),   // 0: a panel of a row
        outline({520, 100, 260, 300}),   // 1: the next panel
        outline({100, 100, 680, 300}),   // 2: round the whole row
        outline({150, 150, 120, 100}),   // 3: a box drawn inside the first panel
        outline({100, 600, 680, 500}),   // 4: a panel on its own
        outline({300, 750, 200, 150}),   // 5: a box inside it
    };
    const cv::Mat blank(1300, 900, CV_8UC1, cv::Scalar(0));
    const auto rows = candidate_features(all, {blank, blank, {}});
    EXPECT_EQ(feature(rows[0], "inside_of"), 0) << "only the row's outline holds it";
    EXPECT_EQ(feature(rows[1], "inside_of"), 0);
    EXPECT_EQ(feature(rows[3], "inside_of"), 1) << "the panel holds it, the row's outline does not count";
    EXPECT_EQ(feature(rows[5], "inside_of"), 1);
    EXPECT_EQ(feature(rows[2], "largest_parts"), 2);
    EXPECT_NEAR(feature(rows[2], "parts_cover"), (400.0 * 300 + 260 * 300) / (680.0 * 300), 1e-3);
    EXPECT_EQ(feature(rows[2], "holds"), 3) << "both panels and the box";
}

// The built-in model's decision on each, and that of a model trained again on
// a few of the generator's pages.
TEST(PanelModel, BuiltInAndRetrainedModelsDecideAlike) {
    const DrawnSheet sheet = drawn_sheet();
    const PageOutlines outlines = page_outlines(sheet.image);
    std::vector<CandidateFeatures> rows;
    for (const Named& k : kinds) {
        const int i = outline_at(outlines, sheet.*k.where);
        ASSERT_GE(i, 0) << k.what;
        rows.push_back(outlines.features[i]);
    }
    ASSERT_FALSE(PanelModel::built_in().empty()) << "the trained model is built in";
    const auto built_in = PanelModel::built_in().probabilities(rows);

    // A few pages of the generator with truth, labelled as train_finder does.
    std::vector<CandidateFeatures> training;
    std::vector<int> is_panel;
    for (size_t index : {0, 2, 4, 10, 12, 14, 26, 28}) {
        const pageset::GeneratedPage page = pageset::generate_page(index, 3);
        const PageOutlines found = page_outlines(page.image);
        for (size_t i = 0; i < found.all.size(); ++i) {
            const Quad q = on_page(found.all[i].quad, found);
            double best = 0;
            for (const auto& corners : page.truth.panels) {
                Quad t;
                for (int c = 0; c < 4; ++c) t[c] = cv::Point2f(float(corners[c].x), float(corners[c].y));
                best = std::max(best, quad_iou(q, t));
            }
            training.push_back(found.features[i]);
            is_panel.push_back(best >= 0.85);
        }
    }
    const PanelModel retrained = PanelModel::trained(training, is_panel);
    ASSERT_FALSE(retrained.empty());
    const auto again = retrained.probabilities(rows);
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(kinds[k].what);
        EXPECT_EQ(built_in[k] >= panel_probability, kinds[k].panel) << "built in: " << built_in[k];
        EXPECT_EQ(again[k] >= panel_probability, kinds[k].panel) << "retrained: " << again[k];
    }

    // Training is repeatable, and the model's text gives the same model back.
    EXPECT_TRUE(PanelModel::trained(training, is_panel).serialised() == retrained.serialised());
    EXPECT_EQ(PanelModel::from_text(retrained.serialised()).probabilities(rows), again);
}

// Without a model the structural reading decides alone.
TEST(PanelModel, UnreadableModelTextLeavesTheStructuralReading) {
    for (const std::string text : {"", "not a model", "%YAML:1.0\npanel_model: { format: 3 }\n"})
        EXPECT_TRUE(PanelModel::from_text(text).empty()) << text;
    EXPECT_EQ(PanelModel{}.probabilities({CandidateFeatures{}}), std::vector<double>{0.0});
    const PanelFindings found = find_panels_with_model(drawn_sheet().image, PanelModel{});
    EXPECT_EQ(found.panels.size(), 6u);
}

// A clean page: every outline sure and nothing missed. The same page with one
// frame of a column whited out: the gap it leaves between its mates is
// flagged.
TEST(PanelFindings, SureOnACleanPageAndAGapFlagged) {
    DrawnSheet sheet = drawn_sheet();
    const PanelFindings clean = find_panels_with_confidence(sheet.image);
    ASSERT_EQ(clean.panels.size(), 6u);
    ASSERT_EQ(clean.confidence.size(), 6u);
    EXPECT_TRUE(clean.unsure.empty());
    EXPECT_FALSE(clean.may_miss);
    for (double c : clean.confidence) EXPECT_GE(c, unsure_below);

    // The middle frame of the left column, with its caption strip.
    const cv::Rect middle(sheet.panel.x - 10, sheet.panel.y + 850 - 10, sheet.panel.width + 20, 576 + 170 + 20);
    sheet.image(middle).setTo(cv::Scalar(250, 250, 250));
    const PanelFindings gap = find_panels_with_confidence(sheet.image);
    EXPECT_EQ(gap.panels.size(), 5u);
    EXPECT_TRUE(gap.may_miss);
}

// A panel alone on its sheet: filling the sheet, it is the page's only
// panel; a small one may be the one frame of several that was seen.
TEST(PanelFindings, APanelAloneAndSmallOnItsSheetMayNotBeTheOnlyOne) {
    const struct {
        const char* what;
        cv::Rect frame;
        bool may_miss;
    } cases[] = {
        {"a full-page panel", {150, 150, 2250, 3000}, false},
        {"one panel of a grid's size", {200, 250, 1025, 576}, true},
    };
    for (const auto& c : cases) {
        cv::Mat page(3300, 2550, CV_8UC3, cv::Scalar(250, 250, 250));
        rectangle(page, c.frame, 5);
        const PanelFindings found = find_panels_with_confidence(page);
        ASSERT_EQ(found.panels.size(), 1u) << c.what;
        EXPECT_EQ(found.may_miss, c.may_miss) << c.what;
    }
}

// Frames seen and every one judged no panel: the page may miss them all. A
// blank sheet gives no outline to judge, and misses nothing.
TEST(PanelFindings, APageWhoseEveryOutlineWasLeftMayMissThem) {
    const DrawnSheet sheet = drawn_sheet();
    const PageOutlines outlines = page_outlines(sheet.image, false);
    ASSERT_FALSE(outlines.all.empty());
    const PanelModel none_a_panel =
        PanelModel::trained(outlines.features, std::vector<int>(outlines.features.size(), 0));
    ASSERT_FALSE(none_a_panel.empty());
    const PanelFindings framed = find_panels_with_model(sheet.image, none_a_panel);
    EXPECT_TRUE(framed.panels.empty());
    EXPECT_TRUE(framed.may_miss);
    const cv::Mat blank(sheet.image.size(), sheet.image.type(), cv::Scalar(250, 250, 250));
    EXPECT_FALSE(find_panels_with_model(blank, none_a_panel).may_miss);
}

// A cell the grid predicts is as sure as the grid makes it, unless the
// learned choice judged that very outline and thought it unlikely: then the
// user is asked to check it.
TEST(PanelFindings, AGridCellTheChoiceDoubtedIsUnsure) {
    PageOutlines outlines;
    outlines.up.turn = upright_turn({1000, 1000}, 0);
    const cv::Rect judged(100, 100, 300, 200), elsewhere(500, 100, 300, 200);
    Candidate seen;
    seen.quad = quad_of(judged);
    outlines.all = {seen};
    const struct {
        const char* what;
        cv::Rect cell;
        double probability;
        bool unsure;
    } cases[] = {
        {"an outline judged unlikely", judged, 0.1, true},
        {"an outline judged possible", judged, 0.4, false},
        {"a cell no outline covers", elsewhere, 0.1, false},
    };
    for (const auto& c : cases) {
        const double confidence = predicted_cell_confidence(quad_of(c.cell), outlines, {c.probability});
        EXPECT_EQ(confidence < unsure_below, c.unsure) << c.what;
    }
}

// A 1000 × 1000 page seen square on, its sheet 50 in from each edge, with
// no strokes yet.
PageOutlines sheet_on_a_desk() {
    PageOutlines outlines;
    outlines.up.turn = upright_turn({1000, 1000}, 0);
    outlines.up.sheet = {{50, 50}, {950, 50}, {950, 950}, {50, 950}};
    outlines.up.strokes = cv::Mat::zeros(1000, 1000, CV_8UC1);
    return outlines;
}

// What a page's sheet says of the panels found on it: whether it may miss more.
struct SheetCase {
    const char* what;
    std::vector<Quad> panels;
    const PageOutlines& outlines;
    bool may_miss;
};

void expect_may_miss(const std::vector<SheetCase>& cases,
                     bool (*says)(const std::vector<Quad>&, const PageOutlines&)) {
    for (const SheetCase& c : cases) EXPECT_EQ(says(c.panels, c.outlines), c.may_miss) << c.what;
}

// A sheet keeps a margin round its frames: a grid found right up to the
// edge of the paper met a shadow's edge, with the rows under it cut off. A
// scan has no sheet's edge to reach.
TEST(PanelFindings, PanelsUpToTheSheetsEdgeMayMissMore) {
    const PageOutlines photographed = sheet_on_a_desk();
    PageOutlines scanned = photographed;
    scanned.up.sheet.clear();
    const std::vector<Quad> with_a_margin{quad_of({100, 100, 380, 300}), quad_of({420, 100, 380, 300}),
                                          quad_of({100, 440, 380, 300}), quad_of({420, 440, 380, 300})};
    std::vector<Quad> cut_off = with_a_margin;
    cut_off[2] = quad_of({100, 650, 380, 300});
    cut_off[3] = quad_of({420, 650, 380, 300});
    expect_may_miss({{"a grid with a margin", with_a_margin, photographed, false},
                     {"a grid up to the sheet's edge", cut_off, photographed, true},
                     {"a full-page panel", {quad_of({50, 50, 900, 900})}, photographed, false},
                     {"the grid on a scan", cut_off, scanned, false}},
                    up_to_the_sheets_edge);
}

// A column of panels on a sheet with room for another beside it: where
// drawings lie there and no outline was proposed, a column's frames were
// too faint to see. A table's columns beside the panels are proposed as
// cells, and blank paper holds no drawing.
TEST(PanelFindings, DrawingsBesideAColumnWithNoOutlineMayBeAColumnMissed) {
    const PageOutlines blank = sheet_on_a_desk();
    PageOutlines drawn = sheet_on_a_desk();
    for (int k = 0; k < 3; ++k)
        cv::ellipse(drawn.up.strokes, cv::Point(700, 230 + 280 * k), cv::Size(120, 60), 20, 0, 300, 255, 3);
    PageOutlines with_a_table = drawn;
    Candidate cell;
    cell.quad = quad_of({520, 100, 380, 240});
    with_a_table.all = {cell};
    PageOutlines scanned = drawn;
    scanned.up.sheet.clear();
    const std::vector<Quad> column{quad_of({100, 100, 380, 240}), quad_of({100, 380, 380, 240}),
                                   quad_of({100, 660, 380, 240})};
    const std::vector<Quad> two_columns{column[0], quad_of({520, 100, 380, 240})};
    expect_may_miss({{"drawings beside a column", column, drawn, true},
                     {"a table beside it", column, with_a_table, false},
                     {"blank paper beside it", column, blank, false},
                     {"no room beside two columns", two_columns, drawn, false},
                     {"a scan", column, scanned, false}},
                    room_for_a_column);
}

// Boxes of fields (shot, action, dialogue) stacked in an outline and filling
// it, each holding a word or two, make it a box of fields, not a panel; the
// parts of a drawing hold the drawing, a group of panels holds panels, and
// a table's cells share its rules.
TEST(PanelFindings, AnOutlineFilledWithBoxesOfFieldsIsNamed) {
    PageOutlines outlines;
    outlines.up.turn = upright_turn({1000, 1000}, 0);
    const std::vector<Quad> panels{quad_of({100, 100, 600, 400})};
    const std::vector<cv::Rect> apart{{105, 105, 590, 90}, {105, 205, 590, 140}, {105, 355, 590, 140}};
    const std::vector<cv::Rect> ruled_on{{100, 100, 600, 100}, {100, 200, 600, 150}, {100, 350, 600, 150}};
    const struct {
        const char* what;
        std::vector<cv::Rect> boxes;
        std::vector<float> ink;
        double probability;
        std::vector<size_t> named;
    } cases[] = {
        {"empty boxes ruled apart", apart, {0.01f, 0.01f, 0.01f}, 0.05, {0}},
        {"one of them holding a shot number", apart, {0.1f, 0.01f, 0.01f}, 0.05, {0}},
        {"a sky and the ground under a horizon", {{105, 105, 590, 190}, {105, 305, 590, 190}}, {0.05f, 0.1f}, 0.05, {}},
        {"a group of panels", apart, {0.01f, 0.01f, 0.01f}, 0.6, {}},
        {"a table's cells on its rules", ruled_on, {0.01f, 0.01f, 0.01f}, 0.05, {}},
    };
    for (const auto& c : cases) {
        outlines.all.clear();
        outlines.features.clear();
        for (size_t k = 0; k < c.boxes.size(); ++k) {
            Candidate box;
            box.quad = box.inner = quad_of(c.boxes[k]);
            box.support = 1;
            outlines.all.push_back(box);
            CandidateFeatures f{};
            f[ink_inside_feature] = c.ink[k];
            outlines.features.push_back(f);
        }
        const std::vector<double> probability(c.boxes.size(), c.probability);
        EXPECT_EQ(boxes_of_fields(panels, outlines, probability), c.named) << c.what;
    }
}

// A panel grown to its row's lines over an outline the choice thought a
// possible panel may have swallowed that panel.
TEST(PanelFindings, APanelGrownOverAPossiblePanelIsUnsure) {
    PageOutlines outlines;
    outlines.up.turn = upright_turn({1000, 1000}, 0);
    const cv::Rect before(100, 100, 300, 200), grown(100, 100, 700, 200), beside(450, 100, 350, 200);
    Candidate left, right;
    left.quad = quad_of(before);
    right.quad = quad_of(beside);
    outlines.all = {left, right};
    const struct {
        const char* what;
        double beside_probability;
        bool unsure;
    } cases[] = {
        {"over a possible panel", 0.4, true},
        {"over an outline judged unlikely", 0.1, false},
    };
    for (const auto& c : cases) {
        const double confidence =
            grown_panel_confidence(quad_of(before), quad_of(grown), 0.9, outlines, {0.9, c.beside_probability});
        EXPECT_EQ(confidence < unsure_below, c.unsure) << c.what;
    }
    // What it held already does not count against it.
    EXPECT_EQ(grown_panel_confidence(quad_of(before), quad_of(grown), 0.9, outlines, {0.9, 0.0}), 0.9);
}

// A comic's panels differ in size, and the trees may doubt a frame no other
// repeats. One closed as heavily as the panels taken, on its own paper, is
// taken and shown unsure; a form's field box, a header's cell, a lighter
// box or one touching a panel is not.
TEST(PanelFindings, ALoneFrameAsHeavyAsThePanelsIsTakenUnsure) {
    auto outline = [](cv::Rect r, double weight = 10) {
        Candidate c;
        c.quad = c.inner = quad_of(r);
        c.support = 1;
        c.thickness = 3;
        c.side_weight = {weight, weight, weight, weight};
        c.side_support = {1, 1, 1, 1};
        return c;
    };
    const std::vector<Candidate> taken{outline({100, 100, 400, 300}), outline({520, 100, 260, 300})};
    const struct {
        const char* what;
        std::vector<Candidate> more;
        bool lone;
    } cases[] = {
        {"a wide panel of its own row", {outline({100, 430, 680, 200})}, true},
        {"a box drawn lighter", {outline({100, 430, 680, 200}, 4)}, false},
        {"a frame touching a panel", {outline({100, 402, 680, 200})}, false},
        {"a field box holding its fields", {outline({100, 430, 680, 200}), outline({110, 440, 150, 180})}, false},
        {"a header cell beside another", {outline({100, 430, 340, 200}), outline({440, 430, 340, 200})}, false},
        {"a form's box a double line from the next", {outline({100, 430, 340, 200}), outline({444, 430, 336, 200})},
         false},
    };
    for (const auto& c : cases) {
        std::vector<Candidate> all = taken;
        all.insert(all.end(), c.more.begin(), c.more.end());
        std::vector<double> probability(all.size(), 0.3);
        probability[0] = probability[1] = 0.9;
        const std::vector<size_t> lone = lone_frames(all, probability, {0, 1});
        auto holds_it = [](const std::vector<size_t>& found) {
            return std::find(found.begin(), found.end(), size_t(2)) != found.end();
        };
        EXPECT_EQ(holds_it(lone), c.lone) << c.what;
        // Too few trees voted for it.
        probability[2] = 0.1;
        EXPECT_FALSE(holds_it(lone_frames(all, probability, {0, 1}))) << c.what;
    }
}

}  // namespace
}  // namespace quadlift
