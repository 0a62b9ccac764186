/*
 * Turns the kinds of output into names and back, and builds file names from them. The same short
 * name serves as the word a user lists and as the file extension, so parsing compares against the
 * names that the writing side uses.
 */
#include "animatic/animatic_kinds.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

namespace quadlift {

QString kind_name(AnimaticKind kind) {
    switch (kind) {
    case AnimaticKind::xml:
        return QStringLiteral("xml");
    case AnimaticKind::otio:
        return QStringLiteral("otio");
    case AnimaticKind::mlt:
        return QStringLiteral("mlt");
    case AnimaticKind::mp4:
        return QStringLiteral("mp4");
    }
    return {};
}

// The result is never empty, holds no kind twice and follows the order of the enum: "mp4,
// XML,,xml" gives xml, then mp4. Reordering the enum would change the order of writing.
std::optional<std::vector<AnimaticKind>> parse_kinds(const QString& list) {
    std::vector<AnimaticKind> kinds;
    for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = word.trimmed().toLower();
        const auto* known = std::find_if(std::begin(all_animatic_kinds), std::end(all_animatic_kinds),
                                         [&](AnimaticKind kind) { return kind_name(kind) == name; });
        // One unknown word refuses the whole list, even when the others are known.
        if (known == std::end(all_animatic_kinds)) return std::nullopt;
        if (std::find(kinds.begin(), kinds.end(), *known) == kinds.end()) kinds.push_back(*known);
    }
    if (kinds.empty()) return std::nullopt;
    // Written in one order whatever order they were named in: timelines first, the slow movie last.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

QString animatic_file_name(const QString& name, AnimaticKind kind) {
    return name + QLatin1Char('.') + kind_name(kind);
}

QString animatic_name_for(const QString& base_name) { return base_name + QStringLiteral("animatic"); }

}  // namespace quadlift
