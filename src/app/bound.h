#pragma once

#include <QProperty>
#include <QString>

class QAbstractButton;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace quadlift {

// Widgets attached to observable fields: a change in the widget is a change of
// the field, and a change of the field shows in every widget attached to it.
// The link lives as long as the widget.
void bind_radio(QRadioButton* button, QProperty<QString>& field, const QString& value);
void bind_check(QAbstractButton* button, QProperty<bool>& field);
void bind_spin(QSpinBox* box, QProperty<int>& field);
void bind_text(QLabel* label, QProperty<QString>& field);

}  // namespace quadlift
