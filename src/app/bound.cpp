/*
 * Ties widgets to QProperty fields by a signal connection one way and a change notifier the other,
 * with a label needing only the second.
 */
#include "app/bound.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace quadlift {

namespace {

// Owns a field's change notifier on behalf of a widget, so that the notifier
// goes away with the widget.
class FieldLink : public QObject {
public:
    // As a child of the widget it is deleted with it, and destroying notifier_ ends the
    // notifications.
    FieldLink(QObject* widget, QPropertyNotifier notifier)
        : QObject(widget), notifier_(std::move(notifier)) {}

private:
    QPropertyNotifier notifier_;
};

}  // namespace

void bind_radio(QRadioButton* button, QProperty<QString>& field, const QString& value) {
    button->setChecked(field.value() == value);
    // The field is captured by reference, so it must outlive the connection. The button losing the
    // choice is ignored here: the one switched on supplies the new value.
    QObject::connect(button, &QRadioButton::toggled, button, [&field, value](bool on) {
        if (on) field = value;
    });
    new FieldLink(button, field.addNotifier([button, &field, value] {
        button->setChecked(field.value() == value);
    }));
}

void bind_check(QAbstractButton* button, QProperty<bool>& field) {
    button->setChecked(field.value());
    QObject::connect(button, &QAbstractButton::toggled, button, [&field](bool on) { field = on; });
    new FieldLink(button, field.addNotifier([button, &field] { button->setChecked(field.value()); }));
}

void bind_spin(QSpinBox* box, QProperty<int>& field) {
    // Set the box's range before binding: setValue clamps, so in the default range of 0 to 99 a
    // field of 150 would show as 99.
    box->setValue(field.value());
    QObject::connect(box, &QSpinBox::valueChanged, box, [&field](int v) { field = v; });
    new FieldLink(box, field.addNotifier([box, &field] { box->setValue(field.value()); }));
}

void bind_text(QLabel* label, QProperty<QString>& field) {
    label->setText(field.value());
    new FieldLink(label, field.addNotifier([label, &field] { label->setText(field.value()); }));
}

}  // namespace quadlift
