#pragma once

#include <QByteArray>

#include "animatic/animatic.h"

namespace quadlift {

// The animatic as an OpenTimelineIO timeline (JSON).
QByteArray otio_json(const Animatic& animatic);

}  // namespace quadlift
