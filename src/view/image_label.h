#pragma once

#include <functional>

#include <QLabel>

namespace quadlift {

// A label showing a picture, with optional actions for the left and right
// mouse buttons and for the pointer moving over it. A new label starts with
// no actions.
class ImageLabel : public QLabel {
public:
    using ClickAction = std::function<void(QPoint)>;

    explicit ImageLabel(QWidget* parent = nullptr);

    ClickAction on_left_press;
    ClickAction on_right_press;
    ClickAction on_left_release;
    // Every pointer move over the label, with or without a button held.
    ClickAction on_pointer_move;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace quadlift
