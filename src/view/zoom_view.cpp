/*
 * Turns wheel, drag, key and pointer input on the page's label into changes of view_, and places
 * the loupe beside the pointer. The zoom and pan handlers follow one path: return if no page is
 * showing, change view_, then call refresh_view() to bring the window up to date.
 * attach_view_controls() connects all of this and may run many times, because the label is remade
 * while the frame around it stays. Positions are logical pixels of the label.
 */
#include <cmath>

#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QWheelEvent>

#include "app/quadlift.h"
#include "view/image_label.h"
#include "view/qt_image.h"

namespace quadlift {

namespace {

constexpr double zoom_step = 1.25;
constexpr int magnifier_side = 180;  // logical pixels
constexpr int magnifier_gap = 20;    // from the pointer to the loupe
constexpr double pan_per_notch = 60;  // logical pixels per wheel notch

// Fits the page again whenever the view's size changes (the preview strip
// coming or going, the selection bar, the window resized) or the window moves
// to a screen of another pixel ratio.
class ViewResizeWatcher : public QObject {
public:
    ViewResizeWatcher(QObject* parent, std::function<void()> on_resize)
        : QObject(parent), on_resize_(std::move(on_resize)) {
        setObjectName(QStringLiteral("view_resize_watcher"));
    }

protected:
    // Calls back before the watched widget handles the event itself. The base class returns false,
    // so the event still reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal) on_resize_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> on_resize_;
};

// A hidden label laid over `parent`. Being transparent to the mouse, it lets pointer moves, clicks
// and the wheel through to the label beneath, even when it lies under the pointer.
QLabel* overlay_label(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

}  // namespace

void Quadlift::attach_view_controls() {
    // Without tracking, Qt reports moves only while a button is held, and the loupe would not
    // follow a free pointer.
    image_label->setMouseTracking(true);
    image_label->setFocusPolicy(Qt::ClickFocus);  // Space + drag pans once the page was clicked
    image_label->on_wheel = [this](QWheelEvent* event) { on_view_wheel(event); };
    image_label->on_drag = [this](QPointF by) { pan_view(by); };
    image_label->on_pointer_move = [this](QPoint at) { update_magnifier(at); };
    image_label->on_pointer_leave = [this] {
        if (magnifier) magnifier->hide();
    };

    zoom_label = overlay_label(image_label, QStringLiteral("zoom_label"));
    zoom_label->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(255, 255, 255, 200); color: black; border: 1px solid #a0a0a0; padding: 1px 4px; }"));
    magnifier = overlay_label(image_label, QStringLiteral("magnifier"));
    magnifier->setAccessibleName(QStringLiteral("Magnifier"));
    magnifier->setAccessibleDescription(QStringLiteral("The page around the pointer, enlarged"));
    magnifier->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; background: white; }"));

    // Once per window; the label is made again at every view reset.
    if (display_frame->findChild<QObject*>(QStringLiteral("view_resize_watcher"), Qt::FindDirectChildrenOnly)) return;
    // The watcher is a direct child of display_frame and names itself in its constructor, which is
    // what the search above finds on the next call. A second set of shortcuts on the same keys
    // would make Qt treat them as ambiguous and stop emitting activated().
    display_frame->installEventFilter(new ViewResizeWatcher(display_frame, [this] { refresh_view(); }));
    const std::pair<QKeySequence, void (Quadlift::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &Quadlift::zoom_in},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &Quadlift::zoom_in},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &Quadlift::zoom_out},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &Quadlift::zoom_to_fit},
    };
    for (const auto& [sequence, action] : keys) {
        auto* shortcut = new QShortcut(sequence, root);
        QObject::connect(shortcut, &QShortcut::activated, root, [this, action = action] { (this->*action)(); });
    }
}

// Ctrl + wheel zooms around the pointer; any other wheel pans. The event is accepted even with no
// page showing, so it does not travel on to a parent widget.
void Quadlift::on_view_wheel(QWheelEvent* event) {
    event->accept();
    if (!view_.showing()) return;
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() == 0) return;
        // Qt gives 120 for one notch of an ordinary wheel. Finer devices send less, and each such
        // event still counts as one step: 40 rounds to 0 and is raised to 1, while 240 gives 2 and
        // a factor of 1.25 * 1.25 = 1.5625.
        const int notches = std::max(1, static_cast<int>(std::lround(std::abs(delta.y()) / 120.0)));
        zoom_at(std::pow(delta.y() > 0 ? zoom_step : 1.0 / zoom_step, notches), event->position());
        return;
    }
    QPointF by(delta.x(), delta.y());
    // Some platforms turn Shift + wheel into a sideways wheel themselves.
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) by = QPointF(delta.y(), 0);
    // One notch of 120 moves the page by 60 logical pixels.
    pan_view(by * (pan_per_notch / 120.0));
}

void Quadlift::zoom_at(double factor, QPointF around) {
    if (!view_.showing()) return;
    view_.zoom(factor, {around.x(), around.y()});
    refresh_view();
}

// A key press has no position of its own, so the page point at the view's centre is the one that
// stays in place.
void Quadlift::zoom_in() {
    const cv::Size v = view_size();
    zoom_at(zoom_step, QPointF(v.width / 2.0, v.height / 2.0));
}

void Quadlift::zoom_out() {
    const cv::Size v = view_size();
    zoom_at(1.0 / zoom_step, QPointF(v.width / 2.0, v.height / 2.0));
}

void Quadlift::zoom_to_fit() {
    if (!view_.showing()) return;
    view_.fit();
    refresh_view();
}

// At the fit there is nothing to move, so returning early saves a refresh.
void Quadlift::pan_view(QPointF by) {
    if (!view_.showing() || view_.transform().at_fit()) return;
    view_.pan({by.x(), by.y()});
    refresh_view();
}

// Shows the loupe for the pointer at `at`, or hides it when a condition fails. The position is
// remembered before those checks, so last_pointer_ is current even while the loupe is hidden.
void Quadlift::update_magnifier(QPoint at) {
    if (!magnifier || !image_label) return;
    last_pointer_ = at;
    const ViewTransform& t = view_.transform();
    // The page's rectangle is compared in view coordinates because to_page() for whole pixels
    // clamps: a pointer in the margin would come back as a pixel on the page's edge.
    const cv::Point2d top_left = t.to_view({0, 0});
    const cv::Point2d bottom_right = t.to_view(cv::Point2d(t.page().width, t.page().height));
    const bool over_page = at.x() >= top_left.x && at.y() >= top_left.y && at.x() < bottom_right.x &&
                           at.y() < bottom_right.y;
    if (!selection_mode || !magnifier_on.value() || !view_.showing() || !over_page ||
        t.page() != adjusted_image.size()) {
        magnifier->hide();
        return;
    }
    const double ratio = display_frame->devicePixelRatioF();
    // to_pixmap() copies the pixels, so the temporary cv::Mat may go at the end of this statement.
    // With the ratio set below, a 360-pixel picture on a screen of ratio 2 covers 180 logical
    // pixels.
    QPixmap picture = to_pixmap(view_.magnifier({at.x(), at.y()}, magnifier_side));
    picture.setDevicePixelRatio(ratio);
    magnifier->setPixmap(picture);
    const int side = magnifier_side + 2;  // with its border
    magnifier->resize(side, side);
    // Above and to the right of the pointer, flipped to stay inside the view.
    int x = at.x() + magnifier_gap;
    // With a side of 182, a pointer at y 250 puts the top at 48; at y 100 it would be -102, so the
    // loupe goes below the pointer, at 120.
    int y = at.y() - magnifier_gap - side;
    if (x + side > image_label->width()) x = at.x() - magnifier_gap - side;
    if (y < 0) y = at.y() + magnifier_gap;
    magnifier->move(x, y);
    magnifier->show();
    magnifier->raise();
}

}  // namespace quadlift
