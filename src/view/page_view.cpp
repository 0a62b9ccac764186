#include "view/page_view.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "shapes/large_mat.h"
#include "view/fit.h"

namespace quadlift {

namespace {

const cv::Scalar white{255, 255, 255};

// The affine map from a source image's pixel indices to the picture's, for a
// source whose pixel i covers page [i * step, (i + 1) * step) starting at page
// pixel `corner`: pixel centres land where the frame puts their page position.
cv::Mat source_to_picture(const PictureFrame& frame, double step, cv::Point corner) {
    const double s = frame.scale * step;
    return (cv::Mat_<double>(2, 3) << s, 0, frame.origin.x + corner.x * frame.scale + 0.5 * s - 0.5,  //
            0, s, frame.origin.y + corner.y * frame.scale + 0.5 * s - 0.5);
}

// Page pixels a picture of `size` shows through `frame`, one pixel more on
// each side for the interpolation.
cv::Rect visible_page(cv::Size page, cv::Size size, const PictureFrame& frame) {
    const int x0 = static_cast<int>(std::floor(-frame.origin.x / frame.scale)) - 1;
    const int y0 = static_cast<int>(std::floor(-frame.origin.y / frame.scale)) - 1;
    const int x1 = static_cast<int>(std::ceil((size.width - frame.origin.x) / frame.scale)) + 1;
    const int y1 = static_cast<int>(std::ceil((size.height - frame.origin.y) / frame.scale)) + 1;
    return cv::Rect(cv::Point(x0, y0), cv::Point(x1, y1)) & cv::Rect({}, page);
}

// The visible part of `source` resized by the frame's scale (cv::resize with
// the exact factor, faster than a warp) and put in place, to the nearest
// picture pixel.
void place_scaled(const cv::Mat& source, double step, cv::Point corner, const PictureFrame& frame, cv::Mat& picture) {
    const double s = frame.scale * step;  // picture pixels per source pixel
    const cv::Point2d at = frame.origin + cv::Point2d(corner) * frame.scale;
    auto first = [&](double o) { return static_cast<int>(std::floor(-o / s)) - 1; };
    auto last = [&](double o, int side) { return static_cast<int>(std::ceil((side - o) / s)) + 1; };
    const cv::Rect shown = cv::Rect(cv::Point(first(at.x), first(at.y)),
                                    cv::Point(last(at.x, picture.cols), last(at.y, picture.rows))) &
                           cv::Rect({}, source.size());
    if (shown.empty()) return;
    cv::Mat scaled;
    cv::resize(source(shown), scaled, cv::Size(), s, s, cv::INTER_LINEAR);
    const cv::Point to(static_cast<int>(std::lround(at.x + shown.x * s)), static_cast<int>(std::lround(at.y + shown.y * s)));
    const cv::Rect target = cv::Rect(to, scaled.size()) & cv::Rect({}, picture.size());
    if (target.empty()) return;
    scaled(target - to).copyTo(picture(target));
}

bool no_marks(const Marks& marks) {
    for (const OutlineLayer& layer : marks.outlines)
        if (!layer.panels.empty()) return false;
    return marks.corners.empty();
}

}  // namespace

void PagePyramid::set(const cv::Mat& page) {
    if (holds(page)) return;
    // The levels of a page of the same size (the page after "Apply") are made
    // in the memory of the old ones, which is already the process's own.
    std::vector<cv::Mat> spares;
    if (!levels_.empty() && levels_[0].size() == page.size() && levels_[0].type() == page.type())
        spares.assign(std::make_move_iterator(levels_.begin() + 1), std::make_move_iterator(levels_.end()));
    levels_.assign(1, page);
    spares_ = std::move(spares);
}

void PagePyramid::clear() {
    levels_.clear();
    spares_.clear();
}

bool PagePyramid::holds(const cv::Mat& page) const {
    if (levels_.empty()) return false;
    const cv::Mat& held = levels_[0];
    return held.data == page.data && held.u == page.u && held.size() == page.size() && held.step == page.step &&
           held.type() == page.type();
}

const cv::Mat& PagePyramid::level_for(double scale, int* level) {
    CV_Assert(!levels_.empty());
    std::size_t k = 0;
    while (std::ldexp(1.0, -static_cast<int>(k) - 1) >= scale && levels_[k].cols >= 4 && levels_[k].rows >= 4) {
        if (levels_.size() == k + 1) {
            // Even sides let OpenCV take its two-by-two averaging path, which
            // runs in bands on every core; the odd last row or column is dropped.
            const cv::Mat& above = levels_[k];
            const cv::Size half(above.cols / 2, above.rows / 2);
            cv::Mat next;
            if (k < spares_.size() && spares_[k].size() == half && spares_[k].u->refcount == 1)
                next = std::move(spares_[k]);
            else
                next = large_mat(half, above.type());
            cv::resize(above(cv::Rect(0, 0, above.cols & ~1, above.rows & ~1)), next, next.size(), 0, 0,
                       cv::INTER_AREA);
            levels_.push_back(std::move(next));
        }
        ++k;
    }
    if (level) *level = static_cast<int>(k);
    return levels_[k];
}

cv::Mat reduce_page(PagePyramid& pyramid, cv::Size size) {
    const cv::Mat& page = pyramid.page();
    const double scale = std::max(static_cast<double>(size.width) / page.cols,
                                  static_cast<double>(size.height) / page.rows);
    const cv::Mat& level = pyramid.level_for(scale, nullptr);
    cv::Mat reduced;
    cv::resize(level, reduced, size, 0, 0, cv::INTER_AREA);
    return reduced;
}

cv::Mat render_page_region(PagePyramid& pyramid, const Marks& marks, cv::Size size, const PictureFrame& frame,
                           double mark_scale, int enlarge_with) {
    cv::Mat picture(size, CV_8UC3, white);
    const cv::Mat& page = pyramid.page();
    if (frame.scale >= 1.0) {
        const cv::Rect shown = visible_page(page.size(), size, frame);
        if (shown.empty()) return picture;
        cv::Mat part = page(shown);
        if (!no_marks(marks)) {
            part = part.clone();
            draw_marks_on_page(part, marks, MarkScale{mark_scale}, shown.tl());
        }
        if (enlarge_with == cv::INTER_NEAREST)
            cv::warpAffine(part, picture, source_to_picture(frame, 1.0, shown.tl()), size, enlarge_with,
                           cv::BORDER_TRANSPARENT);
        else
            place_scaled(part, 1.0, shown.tl(), frame, picture);
        return picture;
    }
    // Reduced: from the averaged level just above the picture's resolution,
    // so the last step shrinks by less than two and skips no page pixel.
    int k = 0;
    const cv::Mat& level = pyramid.level_for(frame.scale, &k);
    place_scaled(level, std::ldexp(1.0, k), {}, frame, picture);
    draw_marks_in_picture(picture, marks, frame);
    return picture;
}

void draw_crosshair(cv::Mat& picture, cv::Point2d cell, double side) {
    const cv::Scalar ink{255, 0, 255};
    const cv::Point tl(static_cast<int>(std::floor(cell.x)) - 1, static_cast<int>(std::floor(cell.y)) - 1);
    const cv::Point br(static_cast<int>(std::ceil(cell.x + side)), static_cast<int>(std::ceil(cell.y + side)));
    cv::rectangle(picture, tl, br, ink, 1);
    const int cx = (tl.x + br.x) / 2, cy = (tl.y + br.y) / 2, gap = 4;
    cv::line(picture, {0, cy}, {tl.x - gap, cy}, ink, 1);
    cv::line(picture, {br.x + gap, cy}, {picture.cols - 1, cy}, ink, 1);
    cv::line(picture, {cx, 0}, {cx, tl.y - gap}, ink, 1);
    cv::line(picture, {cx, br.y + gap}, {cx, picture.rows - 1}, ink, 1);
}

void PageView::show(const cv::Mat& page, Marks marks) {
    CV_Assert(!page.empty() && page.type() == CV_8UC3);
    if (!pyramid_.holds(page)) {
        const bool same_size = page.size() == pyramid_.page().size() && page.size() == transform_.page();
        pyramid_.set(page);
        fitted_.release();
        if (!same_size) transform_ = ViewTransform(page.size(), transform_.view());
    }
    marks_ = std::move(marks);
}

void PageView::adopt(PagePyramid pyramid) {
    const cv::Size size = pyramid.page().size();
    pyramid_ = std::move(pyramid);
    fitted_.release();
    if (size != transform_.page()) transform_ = ViewTransform(size, transform_.view());
}

void PageView::forget() {
    pyramid_.clear();
    fitted_.release();
    marks_ = {};
}

PagePyramid PageView::take_pictures() {
    PagePyramid pictures = std::move(pyramid_);
    pictures.forget_spares();
    forget();
    return pictures;
}

void PageView::set_view(cv::Size view, double ratio) {
    if (ratio != ratio_) {
        ratio_ = ratio;
        fitted_.release();
        transform_ = transform_.resized(view);  // the largest zoom depends on the ratio
        if (transform_.scale() * ratio_ > max_device_scale + 1e-9) fit();
    }
    if (view != transform_.view()) transform_ = transform_.resized(view);
}

void PageView::fit() { transform_ = ViewTransform(transform_.page(), transform_.view()); }

void PageView::zoom(double factor, cv::Point2d around) {
    transform_ = transform_.zoomed(factor, around, max_device_scale / ratio_);
}

void PageView::pan(cv::Point2d by) { transform_ = transform_.panned(by); }

bool PageView::can_zoom_in() const { return transform_.scale() * ratio_ < max_device_scale - 1e-9; }

cv::Mat PageView::picture() {
    const cv::Mat& page = pyramid_.page();
    const cv::Size device_view = ratio_ == 1.0 ? transform_.view() : in_device_pixels(transform_.view(), ratio_);
    if (!transform_.at_fit()) {
        const PictureFrame frame{transform_.scale() * ratio_, transform_.origin() * ratio_};
        return render_page_region(pyramid_, marks_, device_view, frame, transform_.scale());
    }
    const cv::Size size = fitted_size(page.size(), device_view);
    const double s = fit_scale(page.size(), device_view);
    if (s >= 1.0) {
        // Enlarged: the marks drawn on the page itself, then the bilinear fit.
        cv::Mat canvas = page;
        if (!no_marks(marks_)) {
            canvas = page.clone();
            draw_marks_on_page(canvas, marks_, MarkScale{transform_.scale()});
        }
        cv::Mat fitted;
        cv::resize(canvas, fitted, size);
        return fitted;
    }
    if (fitted_.size() != size) fitted_ = reduce_page(pyramid_, size);
    cv::Mat shown = fitted_.clone();
    draw_marks_in_picture(shown, marks_, {s, {}});
    return shown;
}

cv::Mat PageView::magnifier(cv::Point view_point, int side) {
    const cv::Point pixel = transform_.to_page(view_point);
    const double m = std::max(1.0, 4.0 * transform_.scale() * ratio_);
    const int n = static_cast<int>(std::lround(side * ratio_));
    // The centre pixel's centre on the recorded pixel's centre.
    const double centre = n / 2 + 0.5;
    const cv::Point2d origin(centre - (pixel.x + 0.5) * m, centre - (pixel.y + 0.5) * m);
    cv::Mat picture = render_page_region(pyramid_, marks_, {n, n}, {m, origin}, 1.0, cv::INTER_NEAREST);
    draw_crosshair(picture, origin + cv::Point2d(pixel) * m, m);
    return picture;
}

}  // namespace quadlift
