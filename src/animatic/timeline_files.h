#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "animatic/animatic.h"
#include "animatic/animatic_kinds.h"

namespace quadlift {

// The bytes of a timeline file (xml, otio or mlt; nothing for the movie).
QByteArray timeline_bytes(const Animatic& animatic, AnimaticKind kind);

// Writes a timeline file whole or not at all; why not, when it could not be written.
std::optional<QString> write_timeline(const Animatic& animatic, AnimaticKind kind, const QString& path);

}  // namespace quadlift
