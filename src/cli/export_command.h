#pragma once

#include <ostream>

#include <QStringList>

#include "cli/options.h"

namespace quadlift {

// --export-panels: each page found, straightened and written as the window
// exports it; a line per page and a total line on `out`, problems on `err`, and
// a progress line on `err` when `show_progress`. Returns the exit status: 0 when
// every page gave panels and every file was written, otherwise 1.
int export_command(const ExportOptions& options, const QStringList& pages, std::ostream& out,
                   std::ostream& err, bool show_progress);

}  // namespace quadlift
