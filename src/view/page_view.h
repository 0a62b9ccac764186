#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "view/marks.h"
#include "view/view_transform.h"

namespace quadlift {

// The page averaged down by powers of two, built level by level when first
// needed and kept until the page changes. Any reduced picture is then taken
// from the level just above its size, so its cost follows the picture's size,
// not the page's.
class PagePyramid {
public:
    void set(const cv::Mat& page);  // holds the page, never copies it
    void clear();
    // Lets go of the levels kept from the page held before.
    void forget_spares() { spares_.clear(); }
    bool holds(const cv::Mat& page) const;
    const cv::Mat& page() const { return levels_.empty() ? empty_ : levels_[0]; }
    // The smallest level with at least `scale` of the page's resolution
    // (level k has 2^-k of it).
    const cv::Mat& level_for(double scale, int* level);

private:
    std::vector<cv::Mat> levels_;
    std::vector<cv::Mat> spares_;  // levels 1, 2, ... of the page held before, of the same size
    cv::Mat empty_;
};

// The whole page area-averaged into `size` (a reduction).
cv::Mat reduce_page(PagePyramid& pyramid, cv::Size size);

// A view-sized picture of the part of the page a frame shows, white where
// the page is not; marks drawn at page resolution where the picture enlarges
// (`enlarge_with` interpolates), at the picture's resolution where it reduces.
cv::Mat render_page_region(PagePyramid& pyramid, const Marks& marks, cv::Size size, const PictureFrame& frame,
                           double mark_scale, int enlarge_with = cv::INTER_LINEAR);

// A crosshair around the page pixel whose top-left corner is at `cell` and
// whose side is `side` pixels of the picture.
void draw_crosshair(cv::Mat& picture, cv::Point2d cell, double side);

// What the main window shows of the page: the page and its marks, the zoom and
// pan, and the reduced picture kept while page, view size and pixel ratio stay.
class PageView {
public:
    // Holds `page` until another page is shown or forget() is called. A page
    // of another size starts at the fit.
    void show(const cv::Mat& page, Marks marks);
    // Takes reduced pictures made ahead of need: showing their page then
    // costs no reduction of the whole page.
    void adopt(PagePyramid pyramid);
    void forget();
    // Forgets the page, handing over its reduced pictures made so far.
    PagePyramid take_pictures();
    bool showing() const { return !pyramid_.page().empty(); }
    const cv::Mat& page() const { return pyramid_.page(); }
    const Marks& marks() const { return marks_; }

    // The view's size in logical pixels and its device pixels per logical pixel.
    void set_view(cv::Size view, double ratio);
    const ViewTransform& transform() const { return transform_; }
    double ratio() const { return ratio_; }

    void fit();
    // Zoom steps stop at 2 device pixels per page pixel.
    void zoom(double factor, cv::Point2d around);
    void pan(cv::Point2d by);
    bool can_zoom_in() const;

    // In device pixels: at the fit the page's fitted picture (centred by the
    // caller), else a picture of the whole view.
    cv::Mat picture();
    // A square of `side` logical pixels around the page pixel under
    // `view_point`: one page pixel per device pixel, or 4 times the view's own
    // scale where that is more, with the marks and a crosshair on that pixel.
    cv::Mat magnifier(cv::Point view_point, int side);

    static constexpr double max_device_scale = 2.0;

private:
    PagePyramid pyramid_;
    Marks marks_;
    ViewTransform transform_;
    double ratio_ = 1.0;
    cv::Mat fitted_;  // the reduced page at the fit, without marks
};

}  // namespace quadlift
