#include "selection/corner_drag.h"

#include <cmath>

#include <QMouseEvent>

#include "app/quadlift.h"
#include "selection/drag_outline.h"

namespace quadlift {

namespace {

bool moved_beyond(QPoint from, QPoint to, double distance) {
    const QPoint d = to - from;
    return std::hypot(d.x(), d.y()) > distance;
}

}  // namespace

CornerDrag::CornerDrag(Quadlift& app) : app_(app) {}

CornerDrag::~CornerDrag() { delete outline_.data(); }

void CornerDrag::watch(QWidget* view) {
    cancel();
    if (watched_) watched_->removeEventFilter(this);
    watched_ = view;
    if (!view) return;
    view->setMouseTracking(true);  // moves without a button change the pointer's shape
    view->installEventFilter(this);
}

bool CornerDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watched_) return false;
    const auto point = [](const QMouseEvent* mouse) {
        const QPointF p = mouse->position();
        return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    };
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        move(point(mouse), mouse->buttons());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) release(point(mouse));
    }
    return false;  // the view still sees every event
}

std::optional<CornerRef> CornerDrag::corner_within_reach(QPoint at) const {
    return nearest_corner(app_.panels, cv::Point2d(at.x(), at.y()), reach, [this](cv::Point2d page) {
        const QPointF shown = app_.map_to_view(page);
        return cv::Point2d(shown.x(), shown.y());
    });
}

void CornerDrag::press(QPoint at) {
    cancel();
    if (!app_.selection_mode) return;
    if (const auto corner = corner_within_reach(at)) {
        press_ = Press{at, *corner};
        show_pointer(Qt::ClosedHandCursor);
    } else
        app_.on_click(at);
}

void CornerDrag::move(QPoint at, Qt::MouseButtons held) {
    if (!app_.selection_mode) {
        cancel();
        return;
    }
    if (!press_) {
        // A button held without a press of ours is someone else's drag (a pan).
        if (held == Qt::NoButton)
            show_pointer(corner_within_reach(at) ? std::optional(Qt::OpenHandCursor) : std::nullopt);
        return;
    }
    if (!outline_ && !moved_beyond(press_->at, at, threshold)) return;
    show_outline(at);
    show_pointer(Qt::ClosedHandCursor);
}

void CornerDrag::release(QPoint at) {
    if (!press_) return;
    const Press pressed = *press_;
    const bool dragged = outline_ || moved_beyond(pressed.at, at, threshold);
    cancel();
    if (!app_.selection_mode || pressed.corner.panel >= app_.panels.size()) return;
    if (dragged)
        app_.move_corner(pressed.corner, app_.map_to_image(at));
    else
        app_.on_click(pressed.at);
    move(at, Qt::NoButton);  // the pointer's shape for where it now is
}

void CornerDrag::cancel() {
    press_.reset();
    delete outline_.data();
    show_pointer(std::nullopt);
}

void CornerDrag::show_outline(QPoint at) {
    if (!watched_ || press_->corner.panel >= app_.panels.size()) return;
    if (!outline_) outline_ = new DragOutline(watched_);
    const Panel& panel = app_.panels[press_->corner.panel];
    std::array<QPointF, 4> corners;
    for (std::size_t k = 0; k < corners.size(); ++k)
        corners[k] = app_.map_to_view(cv::Point2d(panel.box[k]));
    // Where the corner would land: the pointer mapped and clamped as on release.
    corners[press_->corner.corner] = app_.map_to_view(cv::Point2d(app_.map_to_image(at)));
    outline_->set_outline(corners, press_->corner.corner);
}

// Only a shape this drag set is taken back, so a pointer the view shows for
// its own reasons (a pan) is left alone.
void CornerDrag::show_pointer(std::optional<Qt::CursorShape> shape) {
    const std::optional<Qt::CursorShape> shown = pointer_;
    pointer_ = shape;
    if (!watched_) return;
    if (shape) {
        if (watched_->cursor().shape() != *shape) watched_->setCursor(*shape);
    } else if (shown && watched_->cursor().shape() == *shown) {
        watched_->unsetCursor();
    }
}

}  // namespace quadlift
