#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "animatic/animatic.h"
#include "animatic/animatic_kinds.h"
#include "animatic/movie.h"

namespace quadlift {

struct AnimaticWrite {
    QStringList written;                 // the files written, in the order asked
    std::vector<QString> failures;       // "{file}: {reason}", one per file not written
    bool stopped = false;                // asked to stop before all were written
};

// Writes the files of these kinds into the folder, each whole or not at all.
// A file that cannot be written leaves the others.
AnimaticWrite write_animatic_files(const Animatic& animatic, const std::vector<AnimaticKind>& kinds,
                                   const QString& folder, const QString& name, const MovieSettings& movie = {},
                                   const std::atomic<bool>* stop = nullptr,
                                   const std::function<void(double)>& progress = {});

}  // namespace quadlift
