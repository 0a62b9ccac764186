#include <QFrame>
#include <QLabel>
#include <QLayout>

#include "app/quadlift.h"
#include "view/fit.h"
#include "view/image_label.h"
#include "view/qt_image.h"

namespace quadlift {

namespace {

bool same_pixels(const cv::Mat& a, const cv::Mat& b) {
    return !a.empty() && a.data == b.data && a.size() == b.size() && a.step == b.step;
}

}  // namespace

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
    attach_view_controls();
}

void Quadlift::display_image(const cv::Mat& img) {
    try {
        // The selection's outlines are drawn by the view wherever it shows the selection.
        Marks marks;
        if (selection_look_ && same_pixels(img, selection_image))
            marks.outlines.push_back(outlines_in(panels, *selection_look_));
        view_.show(img, std::move(marks));
        refresh_view();
        // A picture has no text to read, so the label is named for the page it shows.
        if (image_label)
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

void Quadlift::refresh_view() {
    if (!view_.showing()) return;
    // Rendered in device pixels so the page stays sharp on high-density
    // screens; clicks are still mapped in the view's logical pixels.
    const double ratio = display_frame->devicePixelRatioF();
    view_.set_view(usable_view_size(view_size()), ratio);
    QPixmap picture = to_pixmap(view_.picture());
    picture.setDevicePixelRatio(ratio);
    if (!image_label) create_image_label(false);
    image_label->setPixmap(picture);
    if (zoom_label) {
        const ViewTransform& t = view_.transform();
        zoom_label->setText(t.at_fit() ? QStringLiteral("Fit")
                                       : QStringLiteral("%1 %").arg(std::lround(t.scale() * ratio * 100)));
        zoom_label->adjustSize();
        zoom_label->move(6, image_label->height() - zoom_label->height() - 6);
        zoom_label->show();
    }
    if (magnifier && magnifier->isVisible()) update_magnifier(last_pointer_);
}

cv::Point Quadlift::map_to_image(QPoint event) const {
    const ViewTransform& t = view_.transform();
    if (view_.showing() && t.page() == adjusted_image.size() && t.view() == view_size())
        return t.to_page(cv::Point(event.x(), event.y()));
    return map_view_point({event.x(), event.y()}, view_size(), adjusted_image.size());
}

QPointF Quadlift::map_to_view(cv::Point2d page_point) const {
    const ViewTransform& t = view_.transform();
    const cv::Point2d at = view_.showing() && t.page() == adjusted_image.size() && t.view() == view_size()
                               ? t.to_view(page_point)
                               : map_page_point(page_point, view_size(), adjusted_image.size());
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
    view_.fit();
    create_image_label(with_text);
}

}  // namespace quadlift
