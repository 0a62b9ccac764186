#pragma once

#include <array>
#include <cstddef>

#include <QPointF>
#include <QWidget>

namespace quadlift {

// The outline of a panel while one of its corners is dragged, painted over
// the page view in the view's own pixels: a step repaints a few screen
// pixels, whatever the size of the page.
class DragOutline : public QWidget {
public:
    explicit DragOutline(QWidget* view);

    // Corners in the view's logical pixels; `moving` is the dragged one.
    void set_outline(const std::array<QPointF, 4>& corners, std::size_t moving);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect covered() const;

    std::array<QPointF, 4> corners_{};
    std::size_t moving_ = 0;
    bool has_outline_ = false;
};

}  // namespace quadlift
