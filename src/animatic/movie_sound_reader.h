#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "animatic/movie_libav.h"

namespace quadlift {

// A sound file's first sound stream, decoded from its start to its end.
class SoundReader {
public:
    // Why the file cannot give sound, when it cannot.
    std::optional<QString> open(const QString& file);
    // The next decoded samples into `frame`; false at the end of the sound.
    // A damaged packet is passed over, as players do.
    bool next(AVFrame* frame);
    // How long the file says it plays, when it says.
    std::optional<std::int64_t> microseconds() const;
    const AVCodecContext* decoder() const { return decoder_.get(); }

private:
    libav::Input input_;
    libav::CodecContext decoder_;
    libav::Packet packet_;
    int stream_ = -1;
    bool draining_ = false;
};

}  // namespace quadlift
