/*
 * Gets a clean page under each new drawing by the cheapest route that is valid: a clone, a full
 * copy into the held buffer, or a copy of just the areas the previous drawing reported.
 */
#include "view/mark_canvas.h"

namespace quadlift {

namespace {

bool same_buffer(const cv::Mat& a, const cv::Mat& b) {
    return !a.empty() && a.data == b.data && a.u == b.u && a.size() == b.size() && a.step == b.step &&
           a.type() == b.type();
}

bool held_only_here(const cv::Mat& m) { return m.u && CV_XADD(&m.u->refcount, 0) == 1; }

}  // namespace

cv::Mat MarkCanvas::draw(const cv::Mat& base, const Drawing& drawing) {
    // A result the caller still keeps from an earlier call counts as a second holder, which forces
    // a clone.
    const bool reusable = held_only_here(canvas_) && canvas_.size() == base.size() && canvas_.type() == base.type();
    if (!reusable) {
        canvas_ = base.clone();
    } else if (!same_buffer(base_, base)) {
        base.copyTo(canvas_);
    } else {
        const cv::Rect page({}, base.size());
        for (const cv::Rect& area : dirty_) {
            const cv::Rect inside = area & page;
            if (!inside.empty()) base(inside).copyTo(canvas_(inside));
        }
    }
    base_ = base;
    // Cleared only after the restore has read it, as the drawing appends its own areas.
    dirty_.clear();
    drawing(canvas_, dirty_);
    return canvas_;
}

void MarkCanvas::forget_base() {
    base_.release();
    dirty_.clear();
}

void MarkCanvas::release() {
    forget_base();
    canvas_.release();
}

}  // namespace quadlift
