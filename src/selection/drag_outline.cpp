/*
 * Paints a four-cornered outline, with a dot on the moving corner, as a layer over the view. Each
 * new outline repaints the area of the old and new ones together, which wipes the old one without
 * redrawing the whole view.
 */
#include "selection/drag_outline.h"

#include <QPainter>
#include <QPolygonF>

namespace quadlift {

namespace {

constexpr double dot_radius = 4;
constexpr int line_width = 2;

}  // namespace

DragOutline::DragOutline(QWidget* view) : QWidget(view) {
    setObjectName(QStringLiteral("drag_outline"));
    // Pointer events pass through to the view underneath instead of stopping at this layer.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(view->rect());
    show();
    raise();
}

void DragOutline::set_outline(const std::array<QPointF, 4>& corners, std::size_t moving) {
    const QRect before = covered();
    corners_ = corners;
    moving_ = moving;
    has_outline_ = true;
    update(before | covered());
}

QRect DragOutline::covered() const {
    if (!has_outline_) return {};
    const QPolygonF outline(QList<QPointF>(corners_.begin(), corners_.end()));
    // Room for what is painted outside the corner points: 4 for the dot, 2 for the line and 1
    // spare, so 7 pixels on each side.
    const int reach = static_cast<int>(dot_radius) + line_width + 1;
    return outline.boundingRect().toAlignedRect().adjusted(-reach, -reach, reach, reach);
}

void DragOutline::paintEvent(QPaintEvent*) {
    if (!has_outline_) return;
    QPainter painter(this);
    // Blue like the joining lines of unfinished corners: a shape being edited.
    painter.setPen(QPen(QColor(0, 0, 255), line_width));
    painter.drawPolygon(corners_.data(), static_cast<int>(corners_.size()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawEllipse(corners_[moving_], dot_radius, dot_radius);
}

}  // namespace quadlift
