#include "app/look.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QWidget>

namespace quadlift {

QFont arial(int points, bool bold) {
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(bold);
    return font;
}

int chars_wide(const QWidget* widget, int chars) {
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

void paint(QWidget* widget, const QString& background, const QString& text) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(background));
    palette.setColor(QPalette::WindowText, QColor(text));
    palette.setColor(QPalette::Base, QColor(background));
    widget->setPalette(palette);
}

void paint_choices(QWidget* area, const QString& background, const QString& text) {
    area->setStyleSheet(area->styleSheet() +
                        QStringLiteral("QRadioButton, QCheckBox { background-color: %1; color: %2; }")
                            .arg(background, text));
}

void style_button(QAbstractButton* button, const QString& background, const QString& text_colour,
                  const QFont& font, int pad_x, int pad_y, int width_chars) {
    button->setFont(font);
    // A style sheet's border replaces the style's own focus frame, so the
    // focus gets a border of its own: thicker and in the text's colour, which
    // stands out on the button's background; the padding is one pixel less
    // so that the text does not move.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                         "border: 1px solid #808080; padding: %3px %4px; }"
                                         "QPushButton:focus { border: 2px solid %2; padding: %5px %6px; }"
                                         "QPushButton:pressed { border-style: inset; }")
                              .arg(background, text_colour)
                              .arg(pad_y)
                              .arg(pad_x)
                              .arg(std::max(pad_y - 1, 0))
                              .arg(std::max(pad_x - 1, 0)));
    if (width_chars > 0) button->setMinimumWidth(chars_wide(button, width_chars) + 2 * pad_x + 8);
}

}  // namespace quadlift
