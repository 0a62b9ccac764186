#pragma once

#include <ostream>

#include <QStringList>

namespace quadlift {

// --find-panels: the JSON object on `out`, a line per unreadable page on `err`.
// Returns the exit status: 0, or 1 when a page could not be read.
int find_command(const QStringList& pages, std::ostream& out, std::ostream& err);

}  // namespace quadlift
