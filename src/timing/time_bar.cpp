/*
 * Draws the whole running time across the widget's width and turns clicks and drags on it back
 * into frames. The setters only store state and ask for a repaint; x_of places frames on pixel
 * columns and frame_at goes the other way for the mouse handlers, which pass the frame to on_seek.
 * The waveform's columns are a cache, rebuilt when next asked for after the sound, the seconds or
 * the width has changed.
 */
#include "timing/time_bar.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

namespace quadlift {

TimeBar::TimeBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("time_bar"));
    setMinimumHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Running time"));
    setAccessibleDescription(QStringLiteral("The whole animatic, panel by panel; a click plays from there"));
}

void TimeBar::set_panels(std::vector<std::int64_t> starts, std::int64_t length, double seconds) {
    starts_ = std::move(starts);
    length_ = length;
    // The columns depend on the seconds and the width, not on the panels, so new starts or a new
    // length alone keep the cache.
    if (seconds != seconds_) columns_stale_ = true;
    seconds_ = seconds;
    update();
}

void TimeBar::set_position(std::int64_t frame) {
    if (frame == position_) return;
    position_ = frame;
    update();
}

void TimeBar::set_sound(SoundEnvelope envelope) {
    sound_ = std::move(envelope);
    columns_stale_ = true;
    update();
}

const std::vector<WaveColumn>& TimeBar::waveform() const {
    if (columns_stale_) columns_ = wave_columns(sound_, seconds_, width());
    columns_stale_ = false;
    return columns_;
}

void TimeBar::resizeEvent(QResizeEvent*) { columns_stale_ = true; }

int TimeBar::x_of(std::int64_t frame) const {
    if (length_ <= 0) return 0;
    // With a width of 401 and 800 frames, frame 400 falls at x 200, and frame_at(200) gives 400
    // again.
    return static_cast<int>(frame * (width() - 1) / length_);
}

std::int64_t TimeBar::frame_at(int x) const {
    if (length_ <= 0 || width() <= 1) return 0;
    // A drag can go on outside the bar, so x may be negative or past the width. The right edge
    // itself works out as length_, one past the last frame, and is brought back to length_ - 1.
    return std::clamp<std::int64_t>(std::int64_t(x) * length_ / (width() - 1), 0, length_ - 1);
}

void TimeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xe8, 0xe0, 0xd4));
    // The sound behind the panels' ticks.
    const std::vector<WaveColumn>& wave = waveform();
    if (!wave.empty()) {
        painter.setPen(QColor(0x9a, 0x8a, 0x74));
        // A pixel is kept free at full loudness: at height 28 a column from -1 to 1 runs from y 27
        // up to y 1.
        const float middle = float(height()) / 2, half = middle - 1;
        for (int x = 0; x < int(wave.size()); ++x) {
            const WaveColumn& column = wave[std::size_t(x)];
            painter.drawLine(x, int(std::lround(middle - column.high * half)), x,
                             int(std::lround(middle - column.low * half)));
        }
    }
    painter.setPen(QColor(0x8b, 0x45, 0x13));
    for (std::int64_t start : starts_) painter.drawLine(x_of(start), 0, x_of(start), height() / 3);
    const int at = x_of(position_);
    // Drawn last so that neither the waveform nor a tick covers the play position.
    painter.fillRect(QRect(at - 1, 0, 3, height()), QColor(0x8b, 0x45, 0x13));
}

void TimeBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && on_seek) on_seek(frame_at(event->position().toPoint().x()));
}

void TimeBar::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the buttons held are asked for instead.
    if ((event->buttons() & Qt::LeftButton) && on_seek) on_seek(frame_at(event->position().toPoint().x()));
}

}  // namespace quadlift
