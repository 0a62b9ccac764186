#pragma once

#include <QFont>
#include <QString>

class QAbstractButton;
class QWidget;

namespace quadlift {

QFont arial(int points, bool bold = false);

// Width of `chars` average characters ('0') in the widget's font.
int chars_wide(const QWidget* widget, int chars);

// Background and text colour of any widget.
void paint(QWidget* widget, const QString& background, const QString& text = QStringLiteral("black"));

// Check and radio buttons on a coloured area take that area's colours.
void paint_choices(QWidget* area, const QString& background, const QString& text);

// A push button's look: colours, font, inner margin (px) and width in characters (0: fit text).
void style_button(QAbstractButton* button, const QString& background, const QString& text_colour,
                  const QFont& font, int pad_x = 0, int pad_y = 0, int width_chars = 0);

}  // namespace quadlift
