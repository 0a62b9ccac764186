#pragma once

#include <ostream>

#include <QStringList>

namespace quadlift {

// --find-panels: the JSON object on `out`, a line per unreadable page on `err`.
// With `save`, the panels found also become the saved marks of each page that
// has none; with `details`, each page also tells which outlines the finder is
// unsure of and whether it may have missed a panel. Returns the exit status:
// 0, or 1 when a page could not be read or its marks could not be saved.
int find_command(const QStringList& pages, std::ostream& out, std::ostream& err, bool save = false,
                 bool details = false);

}  // namespace quadlift
