#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QWidget>

#include "timing/sound_envelope.h"

namespace quadlift {

// A thin bar of the whole running time: each panel's stretch, the sound's
// waveform when there is one, and where play stands. A click jumps there.
class TimeBar : public QWidget {
public:
    explicit TimeBar(QWidget* parent);

    // The panels' first frames out of `length` frames, which play for `seconds`.
    void set_panels(std::vector<std::int64_t> starts, std::int64_t length, double seconds);
    void set_position(std::int64_t frame);
    // The sound from the running time's start; empty: no sound.
    void set_sound(SoundEnvelope envelope);
    // The waveform as drawn, a column for each pixel across; empty without sound.
    const std::vector<WaveColumn>& waveform() const;
    // The frame under a point of the bar.
    std::int64_t frame_at(int x) const;

    std::function<void(std::int64_t)> on_seek;

    QSize sizeHint() const override { return {400, 28}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int x_of(std::int64_t frame) const;

    std::vector<std::int64_t> starts_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    double seconds_ = 0;
    SoundEnvelope sound_;
    mutable std::vector<WaveColumn> columns_;  // made again when the width or the running time changes
    mutable bool columns_stale_ = true;
};

}  // namespace quadlift
