#pragma once

#include <optional>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "shapes/panel_geometry.h"

namespace quadlift {

class DragOutline;
class Quadlift;

// The left button on the page in selection mode. A press within reach of a
// corner of a marked panel waits: moved far enough it drags that corner,
// released in place it is the ordinary corner click where the button went
// down. A press anywhere else is a corner click at once.
// Presses come from the label's left-button action; moves and releases are
// watched without taking them from the view's own handling (pan, magnifier).
class CornerDrag : public QObject {
public:
    // In the view's logical pixels.
    static constexpr double reach = 8;
    static constexpr double threshold = 3;

    explicit CornerDrag(Quadlift& app);
    ~CornerDrag();
    CornerDrag(const CornerDrag&) = delete;
    CornerDrag& operator=(const CornerDrag&) = delete;

    // Watches this view's pointer moves and releases, and no other view's.
    void watch(QWidget* view);
    void press(QPoint at);
    void move(QPoint at, Qt::MouseButtons held);
    void release(QPoint at);
    // Drops a press or drag in progress, its outline and the pointer shape.
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Press {
        QPoint at;
        CornerRef corner;
    };

    std::optional<CornerRef> corner_within_reach(QPoint at) const;
    void show_outline(QPoint at);
    void show_pointer(std::optional<Qt::CursorShape> shape);

    Quadlift& app_;
    // Held as a plain widget: events still reach the filter while the label
    // is being destroyed, when it is no longer an ImageLabel.
    QPointer<QWidget> watched_;
    std::optional<Press> press_;
    QPointer<DragOutline> outline_;  // while dragging
    std::optional<Qt::CursorShape> pointer_;  // the shape this drag last asked for
};

}  // namespace quadlift
