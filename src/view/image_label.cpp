#include "view/image_label.h"

#include <cmath>

#include <QMouseEvent>

namespace quadlift {

namespace {

QPoint label_point(const QMouseEvent* event) {
    const QPointF p = event->position();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

// Runs a copy: the action may replace the label that holds it.
bool run(const ImageLabel::ClickAction& action, QPoint at) {
    if (!action) return false;
    const ImageLabel::ClickAction keep = action;
    keep(at);
    return true;
}

}  // namespace

ImageLabel::ImageLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // The picture must not decide the window's size: the view decides the picture's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Moves without a button held can change the pointer's shape.
    setMouseTracking(true);
}

void ImageLabel::mousePressEvent(QMouseEvent* event) {
    const ClickAction& action = event->button() == Qt::LeftButton    ? on_left_press
                                : event->button() == Qt::RightButton ? on_right_press
                                                                     : ClickAction{};
    if (!run(action, label_point(event))) QLabel::mousePressEvent(event);
}

void ImageLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !run(on_left_release, label_point(event)))
        QLabel::mouseReleaseEvent(event);
}

void ImageLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!run(on_pointer_move, label_point(event))) QLabel::mouseMoveEvent(event);
}

}  // namespace quadlift
