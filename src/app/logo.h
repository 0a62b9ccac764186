#pragma once

#include <optional>

#include <QPixmap>

namespace quadlift {

// Searches for "logo.png" in the current directory, beside the program and at
// its absolute path, printing what it tries; the first that loads, as 50 x 50.
std::optional<QPixmap> find_logo();

}  // namespace quadlift
