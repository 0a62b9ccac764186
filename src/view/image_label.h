#pragma once

#include <functional>
#include <optional>

#include <QLabel>

class QWheelEvent;

namespace quadlift {

// A label showing a picture, with optional actions for the left and right
// mouse buttons, the wheel, pointer moves and drags. A new label starts with
// no actions.
class ImageLabel : public QLabel {
public:
    using ClickAction = std::function<void(QPoint)>;

    explicit ImageLabel(QWidget* parent = nullptr);

    ClickAction on_left_press;
    ClickAction on_right_press;
    std::function<void(QWheelEvent*)> on_wheel;
    ClickAction on_pointer_move;           // while no drag is under way
    std::function<void()> on_pointer_leave;
    // A drag with the middle button, or with the left one while Space is held:
    // called with each move's distance.
    std::function<void(QPointF)> on_drag;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool space_held_ = false;
    std::optional<QPointF> dragged_from_;
};

}  // namespace quadlift
