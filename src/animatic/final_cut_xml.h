#pragma once

#include <QByteArray>

#include "animatic/animatic.h"

namespace quadlift {

// The animatic as the XML interchange file (xmeml version 4) that editors import.
QByteArray final_cut_xml(const Animatic& animatic);

}  // namespace quadlift
