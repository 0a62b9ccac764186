#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

#include "app/look.h"
#include "app/quadlift.h"
#include "view/fit.h"
#include "view/image_label.h"
#include "view/qt_image.h"

namespace quadlift {

namespace {

QFrame* thumbnail_cell(QWidget* parent, const cv::Mat& panel, std::size_t i, const QString& light,
                       const QString& brown, std::function<void()> on_click) {
    auto* cell = new QFrame(parent);
    cell->setObjectName(QStringLiteral("thumbnail_cell"));
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setLineWidth(2);
    paint(cell, light, brown);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(7, 7, 7, 7);
    column->setSpacing(0);

    auto* picture = new ImageLabel(cell);
    picture->setObjectName(QStringLiteral("thumbnail"));
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const double ratio = parent->devicePixelRatioF();
    QPixmap pixmap = to_pixmap(make_thumbnail(panel, ratio));
    pixmap.setDevicePixelRatio(ratio);
    picture->setPixmap(pixmap);
    picture->setFixedSize(pixmap.deviceIndependentSize().toSize());
    picture->setAccessibleName(QStringLiteral("Panel %1 preview").arg(i + 1));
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

    auto* row_widget = new QWidget(preview_frame);
    row_widget->setObjectName(QStringLiteral("thumbnail_row"));
    paint(row_widget, QStringLiteral("white"));
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(15, 10, 15, 10);
    row->setSpacing(10);
    for (std::size_t i = 0; i < processed_panels.size(); ++i)
        row->addWidget(thumbnail_cell(row_widget, processed_panels[i], i, LIGHT_BROWN, BROWN,
                                      [this, i] { highlight_panel(i); }));
    row->addStretch(1);
    column->addWidget(row_widget);
    preview_frame->show();
}

}  // namespace quadlift
