/*
 * Asks for a width in a small modal dialog and keeps the answer until the caller fetches it. The
 * constructor builds the field and buttons and fills in the current width through show_value. The
 * OK button and the Return key both end in on_ok, which reads the text with read_width, reports
 * bad input and stays open, or stores the width and closes.
 */
#include "intake/width_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/look.h"
#include "intake/whole_number.h"

namespace quadlift {

// The out_of_range flag is dropped on purpose of saturation: 99999999999999999999 becomes
// 9223372036854775807 and passes the minimum in on_ok, while the same number with a minus sign
// fails it.
std::optional<std::int64_t> read_width(const QString& text) {
    const auto number = read_whole_number(text.toStdString());
    if (!number) return std::nullopt;
    return number->value;
}

UpscaleWidthDialog::UpscaleWidthDialog(QWidget* owner, std::int64_t current_width,
                                       std::int64_t default_width, Dialogs& dialogs)
    : QDialog(owner), default_width_(default_width), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("Upscale Image"));
    setFixedSize(300, 150);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* prompt = new QLabel(QStringLiteral("Enter upscale width in pixels:"), this);
    column->addSpacing(10);
    column->addWidget(prompt, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("width_field"));
    field_->setFixedWidth(chars_wide(field_, 10) + 8);
    prompt->setBuddy(field_);
    column->addSpacing(5);
    column->addWidget(field_, 0, Qt::AlignHCenter);
    column->addSpacing(5);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The references captured here are used only while the constructor runs. The action itself is
    // copied into the connection, which ends with the dialog.
    auto add_button = [&](const QString& text, int chars, bool bold, auto action) {
        auto* button = new QPushButton(text, this);
        style_button(button, QStringLiteral("#f0f0f0"), QStringLiteral("black"), arial(10, bold), 2, 1, chars);
        // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would
        // then take Return for itself, so that Return on "Cancel" would cancel. Switched off, the
        // key reaches keyPressEvent.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add_button(QStringLiteral("OK"), 8, true, [this] { on_ok(); });
    add_button(QStringLiteral("Reset to Default"), 15, false, [this] { on_reset(); });
    add_button(QStringLiteral("Cancel"), 8, false, [this] { reject(); });
    column->addSpacing(10);
    column->addLayout(buttons);
    column->addSpacing(10);
    column->addStretch(1);
    buttons->setAlignment(Qt::AlignHCenter);


    // Needs field_, so it follows the layout.
    show_value(current_width);
}

// The whole text is selected so that typing replaces the old number.
void UpscaleWidthDialog::show_value(std::int64_t width) {
    field_->setText(QString::number(width));
    field_->selectAll();
    field_->setFocus();
}

void UpscaleWidthDialog::on_ok() {
    const auto width = read_width(field_->text());
    if (!width) {
        dialogs_.show_error(this, QStringLiteral("Invalid Input"), QStringLiteral("Please enter a valid number."));
        return;
    }
    // 100 is accepted, 99 is not; zero and negative numbers end here too.
    if (*width < 100) {
        dialogs_.show_error(this, QStringLiteral("Invalid Width"),
                            QStringLiteral("Width must be at least 100 pixels."));
        return;
    }
    // Stored before accept(), so code that reacts to the closing already finds it.
    accepted_ = *width;
    accept();
}

// Only refills the field; the default still has to be confirmed with OK.
void UpscaleWidthDialog::on_reset() { show_value(default_width_); }

// Return anywhere in the dialog, whatever has the focus, does what "OK" does.
void UpscaleWidthDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        on_ok();
        return;
    }
    // Other keys keep their QDialog meaning, such as Escape to cancel.
    QDialog::keyPressEvent(event);
}

}  // namespace quadlift
