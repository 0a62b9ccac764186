#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>

class QLineEdit;

namespace quadlift {

class Dialogs;

// The modal "Upscale Image" dialog: asks for the working width in pixels.
class UpscaleWidthDialog : public QDialog {
public:
    UpscaleWidthDialog(QWidget* owner, std::int64_t current_width, std::int64_t default_width,
                       Dialogs& dialogs);

    // The width accepted with "OK", or nothing (Cancel, close box).
    std::optional<std::int64_t> accepted_width() const { return accepted_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void on_ok();
    void on_reset();
    void show_value(std::int64_t width);

    QLineEdit* field_;
    std::int64_t default_width_;
    Dialogs& dialogs_;
    std::optional<std::int64_t> accepted_;
};

// The text of the width field read as a width: nothing when it is not a whole
// number. A number beyond the 64-bit range is saturated, never wrapped, so it
// stays a huge width (later refused as a page too large) or a negative one.
std::optional<std::int64_t> read_width(const QString& text);

}  // namespace quadlift
