/*
 * Holds the fixed list of pages in the set and makes any one of them from its index and a seed.
 * generate_page() looks up the entry, draws the sheet, passes it through the camera or the scanner
 * or leaves it as drawn, and then fills in the truth record from the entry and the moved corners.
 * An entry's position sets both its file number and its random sequence, so inserting or
 * reordering entries renames and redraws the pages after that point; new ones belong at the end.
 */
#include "page_list.h"

#include <cstdio>

#include <opencv2/imgproc.hpp>

#include "page_capture.h"
#include "page_sheet.h"

namespace pageset {
namespace {

// One page of the set. For scans `angle` turns the sheet on the glass; for
// photos it is the camera's tilt. A digital page is the sheet as a drawing
// program exports it, never printed.
struct Entry {
    // The list below names these fields in its initialisers, and C++ requires such names in the
    // order of declaration, so moving a field here breaks the entries that use it.
    std::string layout = "";
    bool photo = false;
    bool digital = false;
    std::string frame = "";  // as frame_style() reads it: "black 3", "pure 3", "double 3", "marker 12", ...
    double angle = 0;
    std::string background = "desk";
    std::string light = "";  // any of "shadow", "glare", "dim", "edge" (a sharp shadow edge), "washout"
    bool landscape = false;
    bool grey = false;
    bool png = false;
    bool hard = false;
};

// Built on the first call and then shared by reference, so the `Entry` references taken from it
// stay valid for the rest of the run.
const std::vector<Entry>& entries_list() {
    // Fields left out keep the defaults above: the first entry is an unturned scan in colour,
    // saved as a JPEG.
    static const std::vector<Entry> list{
        {.layout = "grid3x4", .frame = "black 3"},
        {.layout = "grid3x4", .photo = true, .frame = "black 4", .angle = 15.0, .light = "glare"},
        {.layout = "grid2x3", .frame = "grey 2", .angle = 2.0},
        {.layout = "grid2x3", .photo = true, .frame = "blue 5", .angle = 22.0, .background = "cloth",
          .light = "shadow"},
        {.layout = "grid2x4", .frame = "blue 6", .angle = -1.2},
        {.layout = "grid2x4", .photo = true, .frame = "black 2", .angle = 10.0, .background = "mat", .grey = true},
        {.layout = "cinema3", .frame = "black 8"},
        {.layout = "cinema3", .photo = true, .frame = "grey 3", .angle = 18.0, .light = "shadow"},
        {.layout = "wide16x9", .frame = "black 4", .angle = 0.7},
        {.layout = "wide16x9", .photo = true, .frame = "black 3", .angle = 12.0, .background = "cloth",
          .light = "glare", .landscape = true},
        {.layout = "header", .frame = "black 2", .grey = true},
        {.layout = "header", .photo = true, .frame = "black 3", .angle = 20.0, .background = "mat", .light = "shadow"},
        {.layout = "caption_shared", .frame = "grey 4", .angle = -2.5},
        {.layout = "caption_shared", .photo = true, .frame = "black 5", .angle = 16.0, .light = "glare"},
        {.layout = "gutter_tight", .frame = "black 2"},
        {.layout = "gutter_tight", .photo = true, .frame = "black 3", .angle = 8.0, .background = "cloth"},
        {.layout = "fullpage", .frame = "black 6"},
        {.layout = "fullpage", .photo = true, .frame = "blue 4", .angle = 24.0},
        {.layout = "small20", .frame = "black 2", .angle = 1.5},
        {.layout = "small20", .photo = true, .frame = "grey 3", .angle = 14.0, .background = "mat", .light = "glare"},
        {.layout = "blank", .frame = "black 3"},
        {.layout = "blank", .photo = true, .frame = "black 3", .angle = 15.0, .light = "shadow"},
        {.layout = "inset", .frame = "black 3"},
        {.layout = "inset", .photo = true, .frame = "black 4", .angle = 18.0, .background = "cloth"},
        {.layout = "marks", .frame = "black 3", .angle = 1.0},
        {.layout = "marks", .photo = true, .frame = "black 3", .angle = 12.0, .light = "shadow"},
        {.layout = "pencil2x3", .frame = "pencil 3"},
        {.layout = "pencil2x3", .photo = true, .frame = "pencil 3", .angle = 17.0, .background = "cloth"},
        {.layout = "ink2x4", .frame = "ink 5", .angle = -0.8},
        {.layout = "ink2x4", .photo = true, .frame = "ink 4", .angle = 21.0, .background = "mat",
          .light = "glare", .grey = true},
        {.layout = "land_grid3x2", .frame = "blue 3", .landscape = true},
        {.layout = "land_grid3x2", .photo = true, .frame = "black 1", .angle = 11.0, .landscape = true},
        {.layout = "mixed", .frame = "black 4", .angle = -3.0},
        {.layout = "mixed", .photo = true, .frame = "black 5", .angle = 19.0, .background = "cloth",
          .light = "glare shadow"},
        {.layout = "thin_grid3x4", .frame = "grey 1", .angle = 2.2},
        {.layout = "small20", .frame = "blue 1", .angle = -0.6},
        {.layout = "wide16x9", .frame = "grey 5", .landscape = true, .grey = true},
        {.layout = "faint_pencil", .frame = "faint 2", .angle = 0.5, .png = true, .hard = true},
        {.layout = "faint_pencil", .photo = true, .frame = "faint 2", .angle = 14.0, .light = "dim", .hard = true},
        {.layout = "thin_glare", .photo = true, .frame = "grey 1", .angle = 23.0, .background = "cloth",
          .light = "washout", .hard = true},
        {.layout = "thin_shadow", .photo = true, .frame = "black 1", .angle = 21.0, .background = "mat",
          .light = "edge", .hard = true},
        // A photograph of something else: a cutting mat, its grid full of rectangles.
        {.layout = "no_sheet", .photo = true, .frame = "black 3", .angle = 12.0, .background = "mat"},
        // Studio sheets: picture frames stacked on shared lines inside a table.
        {.layout = "table_sheet", .frame = "black 6", .angle = 0.6},
        {.layout = "table_sheet", .photo = true, .frame = "black 5", .angle = 14.0, .light = "shadow"},
        {.layout = "table_even", .frame = "black 2", .angle = -0.4},
        {.layout = "table_even", .photo = true, .frame = "black 2", .angle = 18.0, .background = "cloth",
          .light = "glare"},
        {.layout = "table_inset", .frame = "black 5", .angle = 1.2, .grey = true},
        {.layout = "table_inset", .photo = true, .frame = "black 4", .angle = 10.0, .background = "mat"},
        {.layout = "table_pair", .frame = "black 5", .angle = -0.5, .landscape = true},
        {.layout = "table_pair", .photo = true, .frame = "black 5", .angle = 12.0, .light = "glare",
          .landscape = true},
        // Frames sharing their lines both ways, or all but sharing them.
        {.layout = "shared3x3", .frame = "black 4", .angle = 0.8, .landscape = true},
        {.layout = "shared3x3", .photo = true, .frame = "black 3", .angle = 16.0, .background = "cloth",
          .landscape = true},
        {.layout = "shared2x4", .frame = "grey 3", .angle = -1.5},
        {.layout = "shared2x4", .photo = true, .frame = "pencil 3", .angle = 12.0, .light = "shadow"},
        {.layout = "narrow2x4", .frame = "black 4", .angle = 0.4},
        {.layout = "narrow2x4", .photo = true, .frame = "black 3", .angle = 20.0, .light = "glare"},
        // A drawing program's pages: as exported, and printed then photographed.
        {.layout = "digital12", .digital = true, .frame = "pure 3", .png = true},
        {.layout = "digital12", .digital = true, .frame = "pure 5", .landscape = true},
        {.layout = "digital12", .photo = true, .frame = "pure 3", .angle = 13.0},
        // Photographs and screens inside panels; many small panels; one big one.
        {.layout = "photo_panels", .frame = "black 3", .angle = -0.9},
        {.layout = "photo_panels", .photo = true, .frame = "black 4", .angle = 17.0, .background = "cloth",
          .light = "shadow"},
        {.layout = "grid4x5", .frame = "black 3", .angle = 0.7, .landscape = true},
        {.layout = "grid4x5", .photo = true, .frame = "blue 3", .angle = 15.0, .landscape = true},
        {.layout = "fullpage_room", .frame = "black 5", .angle = -0.7},
        {.layout = "fullpage_room", .photo = true, .frame = "black 4", .angle = 19.0, .background = "mat",
          .light = "shadow"},
        // Live-action and comic sheets, their frames doubled, rounded, ruled by hand or in marker; photographs
        // over squares that are not panels.
        {.layout = "dialogue3", .frame = "double 3", .angle = 0.8},
        {.layout = "dialogue3", .photo = true, .frame = "ruled 3", .angle = 14.0, .light = "shadow"},
        {.layout = "dialogue3", .frame = "round 3", .angle = -1.1},
        {.layout = "fields_beside", .frame = "round 4", .angle = -0.6},
        {.layout = "fields_beside", .photo = true, .frame = "double 3", .angle = 16.0, .background = "tiles"},
        {.layout = "fields_below", .frame = "ruled 3", .angle = 1.4, .landscape = true},
        {.layout = "fields_below", .photo = true, .frame = "black 3", .angle = 12.0, .background = "grid",
          .light = "glare", .landscape = true},
        {.layout = "comic_rows", .frame = "marker 12", .angle = 0.5},
        {.layout = "comic_rows", .photo = true, .frame = "round 5", .angle = 18.0, .background = "check"},
        {.layout = "bleed", .frame = "black 4", .angle = 0.4},
        {.layout = "bleed", .photo = true, .frame = "marker 14", .angle = 13.0, .background = "grid"},
        {.layout = "script", .frame = "black 3", .angle = -0.7},
        {.layout = "script", .photo = true, .frame = "black 3", .angle = 15.0, .background = "check", .light = "shadow"},
        // A boarding program's export, and the same printed and photographed.
        {.layout = "digital_export", .digital = true, .frame = "screen 2", .png = true},
        {.layout = "digital_export", .photo = true, .frame = "screen 2", .angle = 15.0, .light = "glare"},
    };
    return list;
}

// Plain substring search, which lets one string such as "glare shadow" switch on several effects.
// It holds up as long as no light word is contained in another.
bool has(const std::string& words, const std::string& word) { return words.find(word) != std::string::npos; }

// Draws the ordinary variation first, then lets the entry's light words add to it or override it.
// Which draws take place depends on those words, so changing an entry's light also changes the
// random values used afterwards in the same page.
PhotoSetup photo_setup(const Entry& e, const Sheet& sheet, cv::RNG& rng) {
    PhotoSetup setup;
    setup.size = e.landscape ? cv::Size(4000, 3000) : cv::Size(3000, 4000);
    setup.tilt_deg = e.angle;
    setup.tilt_dir_deg = rng.uniform(0.0, 360.0);
    setup.roll_deg = rng.uniform(-4.0, 4.0);
    setup.background = e.background;
    setup.fill = rng.uniform(0.68, 0.92);
    setup.light_slope = rng.uniform(0.1, 0.45);
    setup.blur = rng.uniform(0.6, 1.3);
    setup.noise = rng.uniform(2.5, 5.0);
    // Blue and red vary about a fixed green, which shifts the tint without much change in
    // brightness. The braces make the two draws happen from left to right; in a plain function
    // call their order would be open.
    setup.white_balance = {rng.uniform(0.9, 1.04), 1.0, rng.uniform(0.97, 1.1)};
    // In sheet pixels, as shadow_at and glare_at expect; photograph() carries them into the photo
    // with the sheet.
    const cv::Point2d middle(sheet.image.cols / 2.0, sheet.image.rows / 2.0);
    if (has(e.light, "shadow") || has(e.light, "edge")) {
        setup.shadow = true;
        setup.shadow_at = middle + cv::Point2d{rng.uniform(-500.0, 500.0), rng.uniform(-800.0, 800.0)};
        setup.shadow_angle_deg = rng.uniform(-60.0, 60.0);
        setup.shadow_width = rng.uniform(600.0, 1400.0);
        setup.shadow_depth = rng.uniform(0.3, 0.45);
        // An "edge" shadow fades over 6 pixels, where an ordinary one takes 25 to 80.
        setup.shadow_soft = has(e.light, "edge") ? 6 : rng.uniform(25.0, 80.0);
        // Replaces the values just drawn. A band of 4000 pixels is as wide as the photo's longer
        // side, so its far edge normally falls outside and one hard edge is left in view.
        if (has(e.light, "edge")) setup.shadow_depth = 0.55, setup.shadow_width = 4000;
    }
    if (has(e.light, "glare") || has(e.light, "washout")) {
        setup.glare = true;
        setup.glare_at = middle + cv::Point2d{rng.uniform(-700.0, 700.0), rng.uniform(-1000.0, 1000.0)};
        setup.glare_radius = rng.uniform(250.0, 500.0);
        setup.glare_strength = rng.uniform(0.45, 0.7);
        // The test for panels protects the subtraction below, which would wrap on an empty list. A
        // sheet with a single panel falls back to that one, and a sheet with none keeps the random
        // glare drawn above.
        if (has(e.light, "washout") && !sheet.panels.empty()) {
            // Centred on a side of the second panel: that stretch of a thin frame is nearly white.
            const Corners& p = sheet.panels[std::min<std::size_t>(1, sheet.panels.size() - 1)];
            // Corners 0 and 1 are the ends of the panel's first side, so this is its midpoint.
            setup.glare_at = (p[0] + p[1]) * 0.5;
            setup.glare_radius = 220;
            // light_maps() multiplies this by 1.25 and caps it at 1, so the centre of the spot is
            // pure white.
            setup.glare_strength = 0.85;
        }
    }
    // Comes last so that it overrides the noise, blur and white balance drawn earlier, whatever
    // other light words the entry has.
    if (has(e.light, "dim")) {
        // An evening room under a warm lamp.
        setup.brightness = 0.42, setup.noise = 9, setup.blur = 1.4;
        setup.white_balance = {0.78, 0.95, 1.1};
    }
    // The layout name alone decides this. The sheet is still drawn for such a page, but
    // photograph() leaves it out and returns no panels.
    setup.show_sheet = e.layout != "no_sheet";
    return setup;
}

// Photo is tested before digital, in the same order as in generate_page(), so the name agrees with
// the way the page was made.
std::string kind_of(const Entry& e) { return e.photo ? "photo" : e.digital ? "digital" : "scan"; }

}  // namespace

// Splits "black 3" at the space into an ink and a thickness in pixels. "black" has no line below
// and keeps the defaults of FrameStyle, as would an unknown word. A word without a number makes
// std::stod throw.
FrameStyle frame_style(const std::string& frame) {
    const auto space = frame.find(' ');
    const std::string ink = frame.substr(0, space);
    FrameStyle style;
    style.thickness = std::stod(frame.substr(space + 1));
    if (ink == "pure") style.hand = Hand::Pixel, style.colour = cv::Scalar(0, 0, 0);
    if (ink == "grey") style.colour = cv::Scalar(125, 125, 125);
    // Channels are in B, G, R order, so the large first value makes this blue.
    if (ink == "blue") style.colour = cv::Scalar(170, 90, 30);
    if (ink == "pencil") style.hand = Hand::Pencil, style.colour = cv::Scalar(80, 80, 85), style.opacity = 0.85;
    if (ink == "ink") style.hand = Hand::Ink, style.colour = cv::Scalar(20, 20, 25), style.opacity = 0.95;
    if (ink == "faint") style.hand = Hand::Pencil, style.colour = cv::Scalar(150, 150, 155), style.opacity = 0.5;
    if (ink == "screen") style.hand = Hand::Pixel, style.colour = cv::Scalar(150, 150, 150);
    // "double" and "round" change the outline alone and keep the printed hand and the dark default
    // colour.
    if (ink == "double") style.outline = Outline::Double;
    if (ink == "round") style.outline = Outline::Rounded;
    if (ink == "ruled") style.hand = Hand::Ruled, style.colour = cv::Scalar(35, 30, 30), style.opacity = 0.95;
    if (ink == "marker") style.hand = Hand::Marker, style.colour = cv::Scalar(30, 25, 25), style.opacity = 0.88;
    return style;
}

std::size_t page_count() { return entries_list().size(); }

// Groups layouts under a family name for the truth record. rfind with position 0 tests whether the
// name starts with the given text. A new layout lands in "gutter grids" unless it is added to a
// line above.
std::string layout_family(const std::string& layout) {
    if (layout.rfind("table_", 0) == 0) return "table templates";
    if (layout.rfind("shared", 0) == 0 || layout == "narrow2x4" || layout == "gutter_tight") return "shared or narrow lines";
    if (layout == "digital12" || layout == "digital_export") return "digital pages";
    if (layout == "dialogue3" || layout == "comic_rows" || layout.rfind("fields_", 0) == 0) return "live-action and comic sheets";
    if (layout == "photo_panels" || layout == "inset" || layout == "fullpage_room") return "pictures in panels";
    if (layout == "small20" || layout == "grid4x5" || layout == "fullpage" || layout == "bleed") return "twenty or one";
    // generate_page() compares against this exact text to decide whether a page has a frame style,
    // so the two must change together.
    if (layout == "blank" || layout == "no_sheet" || layout == "script") return "no panels";
    return "gutter grids";
}

PageEntry page_entry(std::size_t index) {
    // at() throws std::out_of_range for an index of page_count() or more, here and in
    // generate_page().
    const Entry& e = entries_list().at(index);
    return {e.layout, kind_of(e), e.hard};
}

GeneratedPage generate_page(std::size_t index, std::uint64_t seed) {
    const Entry& e = entries_list().at(index);
    // Every page has its own generator, so pages can be made in any order.
    cv::RNG rng(seed * 1000003ULL + index);
    // The sheet takes its random values before the capture does, so a change in how many it draws
    // also alters the light, noise and angles of the photo or scan.
    const Sheet sheet = draw_sheet({e.layout, e.landscape, frame_style(e.frame)}, rng);
    Capture capture;
    if (e.photo) {
        capture = photograph(sheet.image, sheet.panels, photo_setup(e, sheet, rng), rng);
    } else if (e.digital) {
        // Copying a cv::Mat shares its pixels, so the page is handed on exactly as drawn, and the
        // corners need no transform.
        capture = {sheet.image, sheet.panels};
    } else {
        // The values follow the order of ScanSetup's fields: turn, noise, blur. The braces also
        // fix the order of the two draws.
        capture = scan(sheet.image, sheet.panels, {e.angle, rng.uniform(1.5, 3.0), rng.uniform(0.3, 0.7)}, rng);
    }
    // Left until after the capture, because photograph() steps through its image three bytes at a
    // time. The corners do not depend on the channels.
    if (e.grey) cv::cvtColor(capture.image, capture.image, cv::COLOR_BGR2GRAY);

    GeneratedPage page;
    char number[24];
    // Numbers start at 1 and have at least two digits, so index 1 gives "02_photo_grid3x4.jpg" and
    // names sort in list order up to 99.
    std::snprintf(number, sizeof number, "%02zu", index + 1);
    page.truth.kind = kind_of(e);
    page.truth.file = std::string(number) + "_" + page.truth.kind + "_" + e.layout + (e.png ? ".png" : ".jpg");
    page.truth.layout = e.layout;
    page.truth.family = layout_family(e.layout);
    // Entries without panels still name an ink, since the sheet is drawn with a style; the truth
    // record says "none" for them instead.
    page.truth.frame = page.truth.family == "no panels" ? "none" : e.frame;
    page.truth.hard = e.hard;
    // Read before the image is moved out below, as a moved-from cv::Mat is empty.
    page.truth.size = capture.image.size();
    page.truth.panels = std::move(capture.panels);
    page.image = std::move(capture.image);
    // Zero goes with the PNG pages. The integer form of uniform() leaves out its upper bound, so
    // photos get 80 to 92 and scans 88 to 95. This draw comes last, so it has no effect on the
    // picture itself.
    page.jpeg_quality = e.png ? 0 : e.digital ? 95 : (e.photo ? rng.uniform(80, 93) : rng.uniform(88, 96));
    return page;
}

}  // namespace pageset
