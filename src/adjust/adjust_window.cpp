#include "adjust/adjust_window.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QtConcurrent/QtConcurrentRun>

#include <opencv2/imgproc.hpp>

#include "app/busy_cursor.h"
#include "app/look.h"
#include "app/quadlift.h"
#include "pages/storyboard_flow.h"
#include "shapes/large_mat.h"
#include "view/qt_image.h"

namespace quadlift {

namespace {

constexpr int window_side = 700;

struct SliderRange {
    const char* label;
    int minimum, maximum, neutral;  // in slider units
    double unit;                    // value of one slider unit
};
constexpr SliderRange slider_ranges[] = {
    {"Brightness:", -100, 100, 0, 1.0},
    {"Contrast:", 5, 20, 10, 0.1},
    {"Saturation:", 0, 20, 10, 0.1},
};

}  // namespace

// A dialog to assistive technology and to the window manager, but not modal:
// the main window stays usable, and several may be open.
AdjustWindow::AdjustWindow(Quadlift& app) : QDialog(app.root), app_(app) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Adjust Image"));
    resize(window_side, window_side);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("adjust_preview"));
    preview_->setAccessibleName(QStringLiteral("Adjustment preview"));
    preview_->setAlignment(Qt::AlignCenter);
    column->addWidget(preview_, 1);
    column->addSpacing(10);

    auto* controls = new QWidget(this);
    auto* control_column = new QVBoxLayout(controls);
    control_column->setContentsMargins(20, 10, 20, 0);
    control_column->setSpacing(2);
    FactorSlider** sliders[] = {&brightness, &contrast, &saturation};
    for (std::size_t i = 0; i < std::size(slider_ranges); ++i) {
        const SliderRange& range = slider_ranges[i];
        auto* label = new QLabel(QString::fromUtf8(range.label), controls);
        auto* slider = new FactorSlider(range.unit, controls);
        slider->setObjectName(QString::fromUtf8(range.label).chopped(1).toLower());
        slider->setRange(range.minimum, range.maximum);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setValue(range.neutral);
        slider->setMinimumWidth(300);
        slider->installEventFilter(this);
        // The style's own focus mark on a slider is too faint to find.
        slider->setStyleSheet(QStringLiteral("QSlider:focus { background: %1; }").arg(app.LIGHT_BROWN));
        auto* shown = new QLabel(slider->shown_value(), controls);
        shown->setObjectName(slider->objectName() + QStringLiteral("_value"));
        shown->setMinimumWidth(chars_wide(shown, 5));
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(slider, &QSlider::valueChanged, shown, [shown, slider] { shown->setText(slider->shown_value()); });
        // The name label comes first among the slider's labels, so it names the slider.
        label->setBuddy(slider);
        shown->setBuddy(slider);
        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        row->addWidget(shown);
        control_column->addWidget(label);
        control_column->addLayout(row);
        *sliders[i] = slider;
    }
    control_column->addSpacing(10 + 20);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch(1);
    const std::pair<QString, void (AdjustWindow::*)()> actions[] = {
        {QStringLiteral("Apply"), &AdjustWindow::apply_adjustments},
        {QStringLiteral("Reset"), &AdjustWindow::reset_sliders},
        {QStringLiteral("Cancel"), &AdjustWindow::close_without_change},
    };
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(text, controls);
        style_button(button, QStringLiteral("#f0f0f0"), QStringLiteral("black"), arial(10, true), 4, 2, 10);
        connect(button, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
        // Return applies, as in the application's other dialogs; Escape cancels.
        if (action == &AdjustWindow::apply_adjustments) button->setDefault(true);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    control_column->addLayout(buttons);
    control_column->addSpacing(20);
    column->addWidget(controls);

    // The preview gets what the controls leave, so they stay inside the window
    // whatever the page's shape.
    preview_room_height_ = window_side - 20 - controls->sizeHint().height();
    update_preview();
    // A page's worth of fresh memory costs the system more to hand over than
    // the adjustment itself costs; asked for now, on another core, Apply
    // finds it ready.
    destination_ = QtConcurrent::run([size = app.original_image.size(), type = app.original_image.type()] {
        return present_large_mat(size, type);
    });
}

ColourSettings AdjustWindow::settings() const {
    return {brightness->value(), contrast->value() / 10.0, saturation->value() / 10.0};
}

void AdjustWindow::update_preview() {
    const cv::Mat& page = app_.original_image;
    if (page.empty()) return;
    const cv::Mat preview =
        adjusted_preview(page, settings(), preview_size(page.size(), preview_room_height_), preview_buffers_);
    preview_->setPixmap(to_pixmap(preview));
}

void AdjustWindow::apply_adjustments() {
    // The storyboard's page shown now may still be being prepared.
    if (app_.storyboard().refuse_while_preparing()) return;
    BusyCursor busy;
    // The view keeps the old page's reduced pictures until it shows the new
    // one: a page of the same size takes their memory.
    cv::Mat into = destination_.isValid() ? destination_.result() : cv::Mat();
    destination_ = {};
    app_.adjusted_image = adjust_colours(app_.original_image, settings(), into);
    app_.display_image(app_.adjusted_image);
    app_.set_status(QStringLiteral("Image adjusted. Proceed to detect panels."));
    app_.colours_applied(settings());
    close();
}

void AdjustWindow::reset_sliders() {
    brightness->setValue(0);
    contrast->setValue(10);
    saturation->setValue(10);
    update_preview();
}

bool AdjustWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The slider takes the release first, so the preview shows its final value.
        watched->event(event);
        update_preview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Quadlift::show_adjust_panel() {
    if (story_->refuse_while_preparing()) return;
    if (original_image.empty()) {
        set_status(QStringLiteral("Please load an image first"));
        return;
    }
    (new AdjustWindow(*this))->show();
}

}  // namespace quadlift
