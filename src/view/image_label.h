#pragma once

#include <functional>

#include <QLabel>

namespace quadlift {

// A label showing a picture, with optional actions for the left and right
// mouse buttons. A new label starts with no actions.
class ImageLabel : public QLabel {
public:
    using ClickAction = std::function<void(QPoint)>;

    explicit ImageLabel(QWidget* parent = nullptr);

    ClickAction on_left_press;
    ClickAction on_right_press;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace quadlift
