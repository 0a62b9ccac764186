#include <QFrame>
#include <QLayout>

#include "app/quadlift.h"
#include "view/fit.h"
#include "view/image_label.h"
#include "view/qt_image.h"

namespace quadlift {

cv::Size Quadlift::view_size() const {
    const QRect area = display_frame->contentsRect();
    return {area.width(), area.height()};
}

void Quadlift::create_image_label(bool with_text) {
    auto* label = new ImageLabel(display_frame);
    label->setObjectName(QStringLiteral("image_label"));
    // Its name is what it shows: the text "No image loaded", or the page (see display_image).
    label->setAccessibleDescription(QStringLiteral("Page view"));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    if (with_text) label->setText(QStringLiteral("No image loaded"));
    display_frame->layout()->addWidget(label);
    image_label = label;
}

void Quadlift::display_image(const cv::Mat& img) {
    try {
        // Fitted in device pixels so the page stays sharp on high-density
        // screens; clicks are still mapped in the view's logical pixels.
        const double ratio = display_frame->devicePixelRatioF();
        const cv::Size view = usable_view_size(view_size());
        const cv::Mat fitted = fit_to_view(img, ratio == 1.0 ? view : in_device_pixels(view, ratio));
        QPixmap picture = to_pixmap(fitted);
        picture.setDevicePixelRatio(ratio);
        if (!image_label) create_image_label(false);
        image_label->setPixmap(picture);
        // A picture has no text to read, so the label is named for the page it shows.
        image_label->setAccessibleName(QStringLiteral("Page %1, %2 × %3")
                                           .arg(page_file_name)
                                           .arg(original_image.cols)
                                           .arg(original_image.rows));
    } catch (const std::exception& e) {
        say(QStringLiteral("Error displaying image: %1").arg(QString::fromUtf8(e.what())));
        try {
            create_image_label(false);
        } catch (...) {
        }
        set_status(QStringLiteral("Display error. Try resetting the image."));
    }
}

cv::Point Quadlift::map_to_image(QPoint event) const {
    return map_view_point({event.x(), event.y()}, view_size(), adjusted_image.size());
}

QPointF Quadlift::map_to_view(cv::Point2d page_point) const {
    const cv::Point2d at = map_page_point(page_point, view_size(), adjusted_image.size());
    return {at.x, at.y};
}

void Quadlift::reset_view(bool with_text) {
    // The old label may be the one whose click started this, so it is removed
    // from sight now and deleted once its event has finished.
    for (QWidget* child : display_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        display_frame->layout()->removeWidget(child);
        child->hide();
        child->deleteLater();
    }
    create_image_label(with_text);
}

MarkScale Quadlift::mark_scale() const {
    if (adjusted_image.empty()) return {};
    return {fit_scale(adjusted_image.size(), usable_view_size(view_size()))};
}

}  // namespace quadlift
