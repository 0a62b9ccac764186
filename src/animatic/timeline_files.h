#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "animatic/animatic.h"
#include "animatic/animatic_kinds.h"

namespace quadlift {

// The bytes of a timeline file (xml, otio or mlt; nothing for the movie).
QByteArray timeline_bytes(const Animatic& animatic, AnimaticKind kind);

// Writes a timeline file whole or not at all; why not, when it could not be written.
std::optional<QString> write_timeline(const Animatic& animatic, AnimaticKind kind, const QString& path);

// Writes the timeline files of these kinds (not the movie) side by side, each
// to its path; for each, why it could not be written.
std::vector<std::optional<QString>> write_timelines(const Animatic& animatic, const std::vector<AnimaticKind>& kinds,
                                                    const std::vector<QString>& paths);

}  // namespace quadlift
