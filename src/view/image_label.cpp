#include "view/image_label.h"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace quadlift {

ImageLabel::ImageLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // The picture must not decide the window's size: the view decides the picture's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ImageLabel::mousePressEvent(QMouseEvent* event) {
    const bool drag_button = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && space_held_);
    if (drag_button && on_drag) {
        dragged_from_ = event->position();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    const QPointF p = event->position();
    const QPoint at(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    const ClickAction& action = event->button() == Qt::LeftButton    ? on_left_press
                                : event->button() == Qt::RightButton ? on_right_press
                                                                     : ClickAction{};
    if (action) {
        const ClickAction keep = action;  // the action may replace this label
        keep(at);
        return;
    }
    QLabel::mousePressEvent(event);
}

void ImageLabel::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (dragged_from_) {
        const QPointF by = p - *dragged_from_;
        dragged_from_ = p;
        if (on_drag) {
            const auto keep = on_drag;
            keep(by);
        }
        return;
    }
    if (on_pointer_move) {
        const ClickAction keep = on_pointer_move;
        keep(QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))));
    }
    QLabel::mouseMoveEvent(event);
}

void ImageLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (dragged_from_ && (event->buttons() & (Qt::MiddleButton | Qt::LeftButton)) == 0) {
        dragged_from_.reset();
        unsetCursor();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ImageLabel::wheelEvent(QWheelEvent* event) {
    if (on_wheel) {
        const auto keep = on_wheel;
        keep(event);
        return;
    }
    QLabel::wheelEvent(event);
}

void ImageLabel::leaveEvent(QEvent* event) {
    if (on_pointer_leave) {
        const auto keep = on_pointer_leave;
        keep();
    }
    QLabel::leaveEvent(event);
}

void ImageLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && on_drag) {
        space_held_ = true;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QLabel::keyPressEvent(event);
}

void ImageLabel::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && space_held_) {
        space_held_ = false;
        if (!dragged_from_) unsetCursor();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

}  // namespace quadlift
