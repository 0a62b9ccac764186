/*
 * Shows the playing panel's picture above a time bar and two labels. show_picture keeps the
 * picture at the size it was given, and fit scales from that copy for each new picture and each
 * resize, so repeated resizing does not blur it further.
 */
#include "timing/play_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>

#include "app/look.h"
#include "timing/time_bar.h"

namespace quadlift {

PlayView::PlayView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    screen_ = new QLabel(this);
    screen_->setObjectName(QStringLiteral("play_screen"));
    screen_->setAlignment(Qt::AlignCenter);
    screen_->setMinimumSize(320, 180);
    // A label's size hint follows its pixmap. Ignoring the hint keeps a fitted picture from
    // pushing the layout, which would resize the label and fit the picture again.
    screen_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    screen_->setStyleSheet(QStringLiteral("QLabel { background: #202020; }"));
    screen_->setAccessibleDescription(QStringLiteral("The panel playing"));
    column->addWidget(screen_, 1);
    bar_ = new TimeBar(this);
    column->addWidget(bar_);
    auto* row = new QHBoxLayout;
    panel_ = new QLabel(this);
    panel_->setObjectName(QStringLiteral("play_panel"));
    panel_->setAccessibleDescription(QStringLiteral("The panel shown"));
    left_ = new QLabel(this);
    left_->setObjectName(QStringLiteral("play_left"));
    left_->setFont(arial(14, true));
    left_->setAccessibleDescription(QStringLiteral("Time the panel is still held"));
    row->addWidget(panel_);
    row->addStretch(1);
    row->addWidget(left_);
    column->addLayout(row);
}

void PlayView::show_picture(const QImage& picture) {
    picture_ = picture;
    fit();
}

void PlayView::show_place(const QString& panel, const QString& left) {
    panel_->setText(panel);
    left_->setText(left);
}

void PlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

void PlayView::fit() {
    // Without a picture the screen is cleared, so the previous panel does not linger.
    if (picture_.isNull()) {
        screen_->clear();
        return;
    }
    // Widget sizes are in logical pixels: a 640x360 label at ratio 2 needs a picture fitted in
    // 1280x720, and setting the ratio on the pixmap draws it at 640x360 again.
    const qreal ratio = screen_->devicePixelRatioF();
    QPixmap fitted = QPixmap::fromImage(picture_.scaled(screen_->size() * ratio, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    fitted.setDevicePixelRatio(ratio);
    screen_->setPixmap(fitted);
}

}  // namespace quadlift
