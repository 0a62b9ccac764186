#pragma once

#include <QByteArray>

#include "animatic/animatic.h"

namespace quadlift {

// The animatic as an MLT XML project, which melt plays and renders.
QByteArray mlt_xml(const Animatic& animatic);

}  // namespace quadlift
