/*
 * Joins a count to its noun, using the singular for exactly 1 and the plural for every other
 * value.
 */
#pragma once

#include <QString>

namespace quadlift {

// "1 panel", "2 panels", "0 panels".
inline QString counted(qint64 count, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

inline QString counted_panels(qint64 count) {
    return counted(count, QStringLiteral("panel"), QStringLiteral("panels"));
}

}  // namespace quadlift
