#pragma once

#include <QStringList>

namespace quadlift {

// True when `a` comes before `b` in natural name order: runs of digits compare
// as numbers (page2 before page10), letters without regard to case.
bool natural_less(const QString& a, const QString& b);

// The pages a list of dropped or given paths stands for: files as given, and
// for a folder its JPEG, PNG and BMP files in natural name order.
QStringList pages_of(const QStringList& paths);

}  // namespace quadlift
