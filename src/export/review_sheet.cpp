/*
 * Draws a page at a fixed height with its panels outlined and labelled. The page is resized first
 * and the panel corners are scaled to match, so line widths and lettering have the same pixel size
 * whatever the page's resolution. The input page is left untouched, and it must not be empty
 * because its sides are divisors.
 */
#include "export/review_sheet.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "view/dashes.h"
#include "view/overlays.h"

namespace quadlift {

namespace {

// Colours are in OpenCV's blue, green, red order.
const cv::Scalar outline_colour{0, 190, 0};
const cv::Scalar label_colour{0, 0, 220};
const cv::Scalar label_ground{255, 255, 255};
constexpr int outline_thickness = 3;
constexpr double label_scale = 1.1;
constexpr int label_thickness = 2;

cv::Mat reduced_page(const cv::Mat& page) {
    const double scale = static_cast<double>(review_sheet_height) / page.rows;
    // Rounded to the nearest pixel: a page 2400 wide and 3200 high has scale 0.5 and becomes 1200
    // by 1600. At least one column is kept for extremely narrow pages.
    const int width = std::max(1, static_cast<int>(page.cols * scale + 0.5));
    cv::Mat reduced;
    // Area averaging keeps thin frame lines visible when shrinking a page.
    cv::resize(page, reduced, {width, review_sheet_height}, 0, 0, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return reduced;
}

// The label sits on a white patch just inside the corner, so it reads on any
// drawing and never hides the outline it belongs to.
void draw_label(cv::Mat& sheet, const std::string& text, cv::Point corner) {
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, label_scale, label_thickness, &baseline);
    // putText places text by the left end of its baseline, so the text height is added to bring
    // the letters below the corner.
    const cv::Point origin = corner + cv::Point(outline_thickness + 4, outline_thickness + 4 + size.height);
    // The patch reaches 3 pixels beyond the text on each side and so starts 7 - 3 = 4 pixels in
    // from the corner; the baseline part covers letters that hang below the line.
    const cv::Rect ground(origin + cv::Point(-3, -size.height - 3),
                          cv::Size(size.width + 6, size.height + baseline + 6));
    cv::rectangle(sheet, ground, label_ground, cv::FILLED);
    cv::putText(sheet, text, origin, cv::FONT_HERSHEY_SIMPLEX, label_scale, label_colour, label_thickness,
                cv::LINE_AA);
}

}  // namespace

cv::Mat review_sheet(const cv::Mat& page, const Panels& panels, const std::vector<std::string>& labels) {
    cv::Mat sheet = reduced_page(page);
    // Taken from the real sheet size, because rounding the width can make the two scales differ
    // slightly.
    const double sx = static_cast<double>(sheet.cols) / page.cols;
    const double sy = static_cast<double>(sheet.rows) / page.rows;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        std::vector<cv::Point> outline;
        for (const cv::Point& p : panels[i].box)
            outline.emplace_back(cvRound(p.x * sx), cvRound(p.y * sy));
        if (panels[i].unsure) {
            draw_dashed_outline(sheet, {outline.begin(), outline.end()}, bgr::orange, outline_thickness, cv::LINE_AA);
        } else {
            cv::polylines(sheet, outline, true, outline_colour, outline_thickness, cv::LINE_AA);
        }
        // Panels beyond the end of the labels still get their outline, just no label.
        if (i < labels.size()) {
            // The top-left corner: the one nearest the page's top-left.
            const auto top_left = std::min_element(outline.begin(), outline.end(), [](cv::Point a, cv::Point b) {
                // The smallest x + y wins: (10, 10) gives 20 and beats (200, 5) with 205.
                return a.x + a.y < b.x + b.y;
            });
            draw_label(sheet, labels[i], *top_left);
        }
    }
    return sheet;
}

}  // namespace quadlift
