#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "shapes/quad.h"

namespace quadlift {

// One page's entry: its name as given, and its panels, or nothing when it could
// not be read.
using PageFindings = std::pair<QString, std::optional<std::vector<Quad>>>;

// A JSON object mapping each page to its list of panels (four [x, y] corners,
// one decimal) or null, one panel per line.
std::string findings_json(const std::vector<PageFindings>& pages);

}  // namespace quadlift
