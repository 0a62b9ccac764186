#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "find/find_panels.h"
#include "shapes/quad.h"

namespace quadlift {

// One page's entry: its name as given, and its panels, or nothing when it could
// not be read.
using PageFindings = std::pair<QString, std::optional<std::vector<Quad>>>;

// A JSON object mapping each page to its list of panels (four [x, y] corners,
// one decimal) or null, one panel per line.
std::string findings_json(const std::vector<PageFindings>& pages);

// One page's entry with what the finder is unsure of, or nothing when the page
// could not be read.
using PageDetails = std::pair<QString, std::optional<PanelFindings>>;

// As findings_json, but each page maps to an object: its panels as
// findings_json lists them, the indices of those the finder is unsure of, and
// whether it may have missed a panel.
std::string details_json(const std::vector<PageDetails>& pages);

}  // namespace quadlift
