/*
 * Lets assistive technology read and set a slider by its scaled value instead of its whole-number
 * steps. Constructing a slider registers a factory with Qt. When Qt asks that factory for an
 * object's accessible interface, it matches the class name and returns a wrapper that multiplies
 * steps by the slider's unit on the way out and divides by it on the way in.
 */
#include "adjust/factor_slider.h"

#include <cmath>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace quadlift {

namespace {

class AccessibleFactorSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleFactorSlider(FactorSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The value interface is a second base class, so its address can differ from that of the
        // object itself, and the void pointer must carry the converted one.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return slider()->shown_value();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->factor(); }
    void setCurrentValue(const QVariant& value) override {
        // Rounded, not cut: 0.3 / 0.1 falls just below 3 in floating point, and a bare cast would
        // land on step 2.
        slider()->setValue(static_cast<int>(std::lround(value.toDouble() / slider()->unit())));
    }
    QVariant maximumValue() const override { return slider()->maximum() * slider()->unit(); }
    QVariant minimumValue() const override { return slider()->minimum() * slider()->unit(); }
    QVariant minimumStepSize() const override { return slider()->singleStep() * slider()->unit(); }

private:
    FactorSlider* slider() const { return static_cast<FactorSlider*>(widget()); }
};

QAccessibleInterface* accessible_factor_slider(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(FactorSlider::staticMetaObject.className()))
        return new AccessibleFactorSlider(static_cast<FactorSlider*>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

FactorSlider::FactorSlider(double unit, QWidget* parent) : QSlider(Qt::Horizontal, parent), unit_(unit) {
    // Adding the same factory again is a no-op.
    QAccessible::installFactory(accessible_factor_slider);
}

QString FactorSlider::shown_value() const {
    return unit_ == 1.0 ? QString::number(value()) : QString::number(factor(), 'f', 1);
}

}  // namespace quadlift
