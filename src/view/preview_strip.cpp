#include <algorithm>

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>

#include "app/look.h"
#include "app/quadlift.h"
#include "view/fit.h"
#include "view/image_label.h"
#include "view/qt_image.h"

namespace quadlift {

namespace {

// Around each thumbnail, inside its cell's margin: clear, and BROWN while the
// thumbnail has the keyboard focus.
constexpr int focus_ring = 3;

// The thumbnails take the keyboard as one stop of Tab, on the one chosen last;
// the arrow keys, Home and End move along the row, and Space or Return does
// what a click does. The row moves sideways only to show the thumbnail that
// has the focus: the mouse wheel does not move it. Made inside the row before
// its thumbnails, it goes before them when the row is destroyed, and so never
// hears from a thumbnail or a row half gone.
class ThumbnailRow : public QObject {
public:
    ThumbnailRow(QScrollArea* view, QWidget* row) : QObject(row), view_(view), viewport_(view->viewport()) {
        viewport_->installEventFilter(this);
    }

    // The first thumbnail added is the one Tab reaches.
    void add(ImageLabel* thumbnail) {
        thumbnails_.push_back(thumbnail);
        thumbnail->installEventFilter(this);
        thumbnail->setFocusPolicy(thumbnails_.size() == 1 ? Qt::StrongFocus : Qt::ClickFocus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_) return event->type() == QEvent::Wheel;
        auto* thumbnail = static_cast<ImageLabel*>(watched);
        if (event->type() == QEvent::FocusIn) {
            make_tab_stop(thumbnail);
            view_->ensureWidgetVisible(thumbnail->parentWidget(), 15, 0);
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        if ((press->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const auto at = static_cast<int>(std::find(thumbnails_.begin(), thumbnails_.end(), thumbnail) - thumbnails_.begin());
        const int last = static_cast<int>(thumbnails_.size()) - 1;
        switch (press->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: return focus(std::max(at - 1, 0));
        case Qt::Key_Right:
        case Qt::Key_Down: return focus(std::min(at + 1, last));
        case Qt::Key_Home: return focus(0);
        case Qt::Key_End: return focus(last);
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (const ImageLabel::ClickAction keep = thumbnail->on_left_press) keep({});
            return true;
        default: return false;
        }
    }

private:
    bool focus(int index) {
        thumbnails_[static_cast<std::size_t>(index)]->setFocus(Qt::OtherFocusReason);
        return true;
    }

    void make_tab_stop(ImageLabel* chosen) {
        for (ImageLabel* thumbnail : thumbnails_)
            thumbnail->setFocusPolicy(thumbnail == chosen ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QScrollArea* view_;
    QWidget* viewport_;
    std::vector<ImageLabel*> thumbnails_;
};

QFrame* thumbnail_cell(QWidget* parent, const cv::Mat& panel, std::size_t i, const QString& light,
                       const QString& brown, std::function<void()> on_click) {
    auto* cell = new QFrame(parent);
    cell->setObjectName(QStringLiteral("thumbnail_cell"));
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setLineWidth(2);
    paint(cell, light, brown);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(7 - focus_ring, 7 - focus_ring, 7 - focus_ring, 7 - focus_ring);
    column->setSpacing(0);

    auto* picture = new ImageLabel(cell);
    picture->setObjectName(QStringLiteral("thumbnail"));
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    picture->setStyleSheet(QStringLiteral("QLabel { border: %1px solid transparent; } QLabel:focus { border-color: %2; }")
                               .arg(focus_ring)
                               .arg(brown));
    const double ratio = parent->devicePixelRatioF();
    QPixmap pixmap = to_pixmap(make_thumbnail(panel, ratio));
    pixmap.setDevicePixelRatio(ratio);
    picture->setPixmap(pixmap);
    picture->setFixedSize(pixmap.deviceIndependentSize().toSize() + QSize(2 * focus_ring, 2 * focus_ring));
    picture->setAccessibleName(QString::fromUtf8("Panel %1 preview, %2 × %3").arg(i + 1).arg(panel.cols).arg(panel.rows));
    picture->setAccessibleDescription(
        QStringLiteral("Click, Space or Return highlights the panel on the page; the arrow keys move between previews"));
    picture->setCursor(Qt::PointingHandCursor);
    picture->on_left_press = [on_click](QPoint) { on_click(); };
    column->addWidget(picture);

    auto* caption = new QLabel(QStringLiteral("Panel %1").arg(i + 1), cell);
    caption->setFont(arial(9, true));
    caption->setAlignment(Qt::AlignHCenter);
    paint(caption, light, brown);
    column->addWidget(caption);
    return cell;
}

}  // namespace

void Quadlift::update_panel_previews() {
    for (QObject* child : preview_frame->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->hide();
            widget->deleteLater();
        }
    }
    delete preview_frame->layout();
    if (processed_panels.empty()) {
        preview_frame->hide();
        return;
    }

    // A 1 px solid border, with 10 px of space above and below it.
    preview_frame->setStyleSheet(QStringLiteral(
        "QFrame#preview_frame { background: white; border: 1px solid black; margin: 10px 0px; }"));
    auto* column = new QVBoxLayout(preview_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Panel Previews:"), preview_frame);
    title->setFont(arial(12, true));
    paint(title, QStringLiteral("white"), BROWN);
    title->setContentsMargins(10, 10, 10, 5);
    column->addWidget(title);

    // The row is as wide as its thumbnails; where the window is narrower the
    // last ones are cut off, each of the others shown whole.
    auto* row_view = new QScrollArea(preview_frame);
    row_view->setFrameShape(QFrame::NoFrame);
    row_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_view->setFocusPolicy(Qt::NoFocus);
    row_view->setWidgetResizable(true);
    auto* row_widget = new QWidget;
    row_widget->setObjectName(QStringLiteral("thumbnail_row"));
    paint(row_widget, QStringLiteral("white"));
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(15, 10, 15, 10);
    row->setSpacing(10);
    auto* keys = new ThumbnailRow(row_view, row_widget);
    for (std::size_t i = 0; i < processed_panels.size(); ++i) {
        QFrame* cell = thumbnail_cell(row_widget, processed_panels[i], i, LIGHT_BROWN, BROWN,
                                      [this, i] { highlight_panel(i); });
        row->addWidget(cell);
        keys->add(cell->findChild<ImageLabel*>(QStringLiteral("thumbnail")));
    }
    row->addStretch(1);
    row_view->setWidget(row_widget);
    row_view->setFixedHeight(row_widget->sizeHint().height());
    column->addWidget(row_view);
    preview_frame->show();
}

}  // namespace quadlift
