#include "view/image_label.h"

#include <cmath>

#include <QMouseEvent>

namespace quadlift {

ImageLabel::ImageLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // The picture must not decide the window's size: the view decides the picture's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ImageLabel::mousePressEvent(QMouseEvent* event) {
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

}  // namespace quadlift
