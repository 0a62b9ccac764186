#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// Where the page sits in the view: how many view pixels (logical) one page
// pixel covers and where the page's top-left corner lies. Zoom 1 is the fit,
// with the fit's whole-pixel centring, so at zoom 1 every mapping is the
// fit's own. One value serves clicks, drags, drawing and the magnifier.
class ViewTransform {
public:
    ViewTransform() = default;
    // The fit of `page` into `view`, zoom 1.
    ViewTransform(cv::Size page, cv::Size view);

    cv::Size page() const { return page_; }
    cv::Size view() const { return view_; }
    double zoom() const { return zoom_; }
    bool at_fit() const { return zoom_ == 1.0; }
    // View pixels per page pixel.
    double scale() const { return fit_scale_ * zoom_; }
    // View position of the page's top-left corner.
    cv::Point2d origin() const { return origin_; }

    // The page pixel under a view point, clamped to the page so that points in
    // the margins land on its edges.
    cv::Point to_page(cv::Point view_point) const;
    // The page position (continuous, pixel x covering [x, x + 1)) under a view position.
    cv::Point2d to_page(cv::Point2d view_point) const;
    // The view position of a page position.
    cv::Point2d to_view(cv::Point2d page_point) const;

    // Zoomed by `factor` keeping the page point under `around` where it is;
    // the zoom stays between 1 and the zoom that gives `max_scale`. A zoom
    // that would fall to 1 or below gives the fit itself.
    ViewTransform zoomed(double factor, cv::Point2d around, double max_scale) const;
    // Moved by `by` view pixels, as far as the margins allow.
    ViewTransform panned(cv::Point2d by) const;
    // The same zoom in a view of another size, the page point at the view's
    // centre kept there; at zoom 1 simply the new fit.
    ViewTransform resized(cv::Size view) const;

private:
    void keep_margins();

    cv::Size page_{1, 1};
    cv::Size view_{1, 1};
    double fit_scale_ = 1.0;
    double zoom_ = 1.0;
    cv::Point2d origin_;
    cv::Point fit_origin_;
};

}  // namespace quadlift
