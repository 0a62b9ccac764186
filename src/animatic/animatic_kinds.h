#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace quadlift {

// The files an animatic is written as: three editors' timelines, then the movie.
enum class AnimaticKind { xml, otio, mlt, mp4 };

inline constexpr AnimaticKind all_animatic_kinds[] = {AnimaticKind::xml, AnimaticKind::otio, AnimaticKind::mlt,
                                                      AnimaticKind::mp4};

// "xml", "otio", "mlt", "mp4": the kind's name and its file's extension.
QString kind_name(AnimaticKind kind);
// The kinds named in a comma-separated list, or nothing when a name is unknown or none is given.
std::optional<std::vector<AnimaticKind>> parse_kinds(const QString& list);

// The animatic's file name of a kind: "{name}.{ext}".
QString animatic_file_name(const QString& name, AnimaticKind kind);
// The animatic's name for panel files of this base name: "panel_" gives "panel_animatic".
QString animatic_name_for(const QString& base_name);

}  // namespace quadlift
