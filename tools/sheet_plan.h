#pragma once

// What a layout puts on a sheet, before anything is drawn: the panels, the
// lines and boxes that are not panels, the writing, and what each panel holds.

#include <array>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "panel_drawings.h"

namespace pageset {

struct Label {
    std::string text;
    cv::Point2d at;  // baseline start
    double scale = 2;
    int font = cv::FONT_HERSHEY_SIMPLEX;
    cv::Scalar colour{45, 45, 45};
    int weight = 0;  // stroke width; 0 follows the scale
};

// A long straight stroke: either in the sheet's frame style, or a printed
// table rule, thinner and lighter.
struct Stroke {
    cv::Point2d a, b;
    bool frame = true;
};

// A flat area of colour with no frame: a program's title bar.
struct Fill {
    cv::Rect2d area;
    cv::Scalar colour;
};

// Boxes are framed like panels but are not panels (caption boxes, header
// cells, rectangles inside panels).
struct Plan {
    std::vector<cv::Rect2d> panels;  // reading order
    std::vector<cv::Rect2d> boxes;
    std::vector<std::array<cv::Point2d, 2>> rules;  // thin ruled lines
    std::vector<Label> labels;
    std::vector<cv::Rect2d> photos;  // pasted pictures, no frame of their own
    std::vector<Fill> fills;         // under everything else
    bool sketches = true;            // drawings inside every panel
    bool marks = false;              // text, pencil and marker tone across frames

    // Panels that share lines with their neighbours (tables, gutterless
    // grids) are drawn through `strokes`, each line once, as a printer would.
    bool frames_from_strokes = false;
    std::vector<Stroke> strokes;
    std::vector<Inside> insides;  // one per panel; empty: plain sketches
    bool white_paper = false;     // printed from a drawing program on bright paper
    std::vector<cv::Rect2d> sheets;  // several sheets on the glass: the lid shows between them
};

// Rows from top to bottom (rectangles whose vertical extents overlap by more
// than half of the smaller one share a row), left to right within a row.
void sort_into_rows(std::vector<cv::Rect2d>& panels, std::vector<Inside>& insides);

}  // namespace pageset
