#pragma once

#include <QDialog>
#include <QFuture>

#include <opencv2/core.hpp>

#include "adjust/colour_adjust.h"
#include "adjust/factor_slider.h"

class QLabel;

namespace quadlift {

class Quadlift;

// The non-modal "Adjust Image" window: a preview and three sliders.
class AdjustWindow : public QDialog {
public:
    explicit AdjustWindow(Quadlift& app);

    ColourSettings settings() const;
    void update_preview();
    void apply_adjustments();
    void reset_sliders();
    void close_without_change() { close(); }

    FactorSlider* brightness;
    FactorSlider* contrast;    // tenths
    FactorSlider* saturation;  // tenths

    QLabel* preview_label() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Quadlift& app_;
    QLabel* preview_;
    int preview_room_height_ = 0;
    PreviewBuffers preview_buffers_;
    // The adjusted page's memory, made ready while the sliders are moved.
    QFuture<cv::Mat> destination_;
};

}  // namespace quadlift
