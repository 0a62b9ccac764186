/*
 * Maps positions between the view and the page with one formula, view = origin + page * scale, and
 * makes changed copies for zooming, panning and resizing. Those three leave the object they are
 * called on as it was. Each either returns the plain fit or works out a new origin and passes it
 * through keep_margins(). A result that falls to the fit gets zoom exactly 1.0, because at_fit()
 * tests for equality.
 */
#include "view/view_transform.h"

#include <algorithm>
#include <cmath>

#include "view/fit.h"

namespace quadlift {

ViewTransform::ViewTransform(cv::Size page, cv::Size view)
    : page_(page), view_(view), fit_scale_(fit_scale(page, view)) {
    // Floor division, so that an odd margin puts the extra pixel after the picture.
    const cv::Size shown = fitted_size(page, view);
    // A view 101 wide around a picture 98 wide has 1.5 on each side: 1 pixel goes before it and 2
    // after.
    fit_origin_ = {static_cast<int>(std::floor((view.width - shown.width) / 2.0)),
                   static_cast<int>(std::floor((view.height - shown.height) / 2.0))};
    origin_ = fit_origin_;
}

cv::Point ViewTransform::to_page(cv::Point view_point) const {
    const double s = scale();
    // Clamped as doubles before the cast, so a far-off point cannot overflow an int.
    const double x = std::trunc((view_point.x - origin_.x) / s);
    const double y = std::trunc((view_point.y - origin_.y) / s);
    return {static_cast<int>(std::clamp(x, 0.0, page_.width - 1.0)),
            static_cast<int>(std::clamp(y, 0.0, page_.height - 1.0))};
}

cv::Point2d ViewTransform::to_page(cv::Point2d view_point) const {
    return (view_point - origin_) / scale();
}

cv::Point2d ViewTransform::to_view(cv::Point2d page_point) const { return origin_ + page_point * scale(); }

ViewTransform ViewTransform::zoomed(double factor, cv::Point2d around, double max_scale) const {
    ViewTransform next = *this;
    // At least 1, so a page whose fit is already above `max_scale` stays at the fit instead of
    // shrinking below it.
    const double max_zoom = std::max(1.0, max_scale / fit_scale_);
    next.zoom_ = std::min(zoom_ * factor, max_zoom);
    // The tolerance catches rounding, as when steps in and out multiply back to almost 1.
    if (next.zoom_ <= 1.0 + 1e-9) {
        next.zoom_ = 1.0;
        next.origin_ = fit_origin_;
        return next;
    }
    const cv::Point2d under = to_page(around);
    // Solves to_view(under) == around for the origin: with origin 10 and scale 0.5, view 110 is
    // page 200, so at scale 1 the origin becomes -90.
    next.origin_ = around - under * next.scale();
    next.keep_margins();
    return next;
}

ViewTransform ViewTransform::panned(cv::Point2d by) const {
    if (at_fit()) return *this;
    ViewTransform next = *this;
    next.origin_ += by;
    next.keep_margins();
    return next;
}

ViewTransform ViewTransform::resized(cv::Size view) const {
    ViewTransform next(page_, view);
    if (at_fit()) return next;
    const cv::Point2d centre = to_page(cv::Point2d(view_.width / 2.0, view_.height / 2.0));
    // Keeps scale() unchanged: zoom 2 over a fit of 0.5 becomes zoom 4 over a fit of 0.25.
    next.zoom_ = zoom_ * fit_scale_ / next.fit_scale_;
    if (next.zoom_ <= 1.0 + 1e-9) return ViewTransform(page_, view);
    next.origin_ = cv::Point2d(view.width / 2.0, view.height / 2.0) - centre * next.scale();
    next.keep_margins();
    return next;
}

// The page may leave no more blank beside it than the fit does, on either
// side; within that it goes where the zoom or the pan puts it.
void ViewTransform::keep_margins() {
    auto keep = [](double origin, double shown, int view, int fit_margin) {
        const double highest = fit_margin;
        // View 800, page shown 1000 wide and margin 20 allow origins from -220 to 20. The min
        // keeps the range valid for std::clamp after an odd margin: view 101, shown 98.5 and
        // margin 1 would give 1.5, above the highest.
        const double lowest = std::min(view - shown - fit_margin, highest);
        return std::clamp(origin, lowest, highest);
    };
    origin_.x = keep(origin_.x, page_.width * scale(), view_.width, fit_origin_.x);
    origin_.y = keep(origin_.y, page_.height * scale(), view_.height, fit_origin_.y);
}

}  // namespace quadlift
