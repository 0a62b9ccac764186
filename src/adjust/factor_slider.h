#pragma once

#include <QSlider>

namespace quadlift {

// A horizontal slider whose whole-number steps stand for a value of `unit`
// each: assistive technology reads that value as the window shows it ("1.0"
// for a contrast of ten tenths), not the slider's own steps.
class FactorSlider : public QSlider {
    Q_OBJECT

public:
    FactorSlider(double unit, QWidget* parent);

    double unit() const { return unit_; }
    double factor() const { return value() * unit_; }
    // The value as shown beside the slider: "0", "-25", "1.0", "0.5".
    QString shown_value() const;

private:
    double unit_;
};

}  // namespace quadlift
