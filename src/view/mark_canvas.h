#pragma once

#include <functional>

#include <opencv2/core.hpp>

#include "view/overlays.h"

namespace quadlift {

// A page-sized canvas reused from drawing to drawing. A fresh page copy costs
// about 50,000 page faults on a 7000-pixel page; instead the canvas keeps its
// buffer and restores from the base only what the previous drawing covered.
// The result has the bytes of a fresh copy of the base with the drawing on it.
class MarkCanvas {
public:
    using Drawing = std::function<void(cv::Mat& canvas, TouchedAreas& touched)>;

    // The base with the drawing on it. The buffer is reused only while no one
    // else holds it, so a result handed out earlier is never drawn over.
    cv::Mat draw(const cv::Mat& base, const Drawing& drawing);

    // Lets go of the base: call before the base's pixels change or are replaced.
    void forget_base();

    // Lets go of everything, the buffer included.
    void release();

private:
    cv::Mat canvas_;
    cv::Mat base_;  // held, so its buffer cannot be freed and reused unseen
    TouchedAreas dirty_;
};

}  // namespace quadlift
