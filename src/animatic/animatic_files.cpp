/*
 * Writes the requested timelines in one batch and then the movie, gathering the outcome of each
 * into one report. The stop flag is looked at only once the timelines are done, so they are
 * written even when a stop was asked for earlier. A failed timeline does not keep the movie from
 * being tried.
 */
#include "animatic/animatic_files.h"

#include <algorithm>

#include <QDir>

#include "animatic/timeline_files.h"

namespace quadlift {

AnimaticWrite write_animatic_files(const Animatic& animatic, const std::vector<AnimaticKind>& kinds,
                                   const QString& folder, const QString& name, const MovieSettings& movie,
                                   const std::atomic<bool>* stop, const std::function<void(double)>& progress) {
    AnimaticWrite report;
    const QDir directory(folder);
    const auto path_of = [&](AnimaticKind kind) { return directory.filePath(animatic_file_name(name, kind)); };
    std::vector<AnimaticKind> timelines;
    std::vector<QString> timeline_paths;
    for (AnimaticKind kind : kinds)
        if (kind != AnimaticKind::mp4) {
            timelines.push_back(kind);
            timeline_paths.push_back(path_of(kind));
        }
    // The kinds, paths and failures run in parallel: index k means the same file in all three.
    const auto failures = write_timelines(animatic, timelines, timeline_paths);
    for (std::size_t k = 0; k < timelines.size(); ++k) {
        if (failures[k]) report.failures.push_back(timeline_paths[k] + QStringLiteral(": ") + *failures[k]);
        else report.written << timeline_paths[k];
    }
    if (std::find(kinds.begin(), kinds.end(), AnimaticKind::mp4) == kinds.end()) return report;
    if (stop && *stop) {
        report.stopped = true;
        return report;
    }
    const QString movie_path = path_of(AnimaticKind::mp4);
    if (const auto failure = write_movie(animatic, movie, movie_path, stop, progress)) {
        // A movie that fails while the stop flag is set counts as stopped, with no failure text
        // for it.
        if (stop && *stop) report.stopped = true;
        else report.failures.push_back(movie_path + QStringLiteral(": ") + *failure);
    } else {
        report.written << movie_path;
    }
    return report;
}

}  // namespace quadlift
