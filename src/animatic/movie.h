#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include <QString>

#include <opencv2/core/types.hpp>

#include "animatic/animatic.h"

namespace quadlift {

struct MovieSettings {
    bool burn_in = false;  // each panel's name and its time in the corner
};

// Writes the animatic as an H.264 movie (yuv420p, the animatic's frame size,
// AAC sound when it has one), each panel fitted on black for exactly its hold.
// The movie is whole at `path` or not there at all. `stop` is looked at
// between frames; `progress` is told the fraction done. Why it could not be
// written, when it could not.
std::optional<QString> write_movie(const Animatic& animatic, const MovieSettings& settings, const QString& path,
                                   const std::atomic<bool>* stop = nullptr,
                                   const std::function<void(double)>& progress = {});

// A sound file's length, or why it cannot be played.
struct SoundProbe {
    std::optional<std::int64_t> microseconds;
    QString problem;  // set when microseconds is empty
};
SoundProbe probe_sound(const QString& path);

}  // namespace quadlift
