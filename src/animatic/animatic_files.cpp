#include "animatic/animatic_files.h"

#include <QDir>

#include "animatic/timeline_files.h"

namespace quadlift {

AnimaticWrite write_animatic_files(const Animatic& animatic, const std::vector<AnimaticKind>& kinds,
                                   const QString& folder, const QString& name, const MovieSettings& movie,
                                   const std::atomic<bool>* stop, const std::function<void(double)>& progress) {
    AnimaticWrite report;
    const QDir directory(folder);
    for (AnimaticKind kind : kinds) {
        if (stop && *stop) {
            report.stopped = true;
            break;
        }
        const QString path = directory.filePath(animatic_file_name(name, kind));
        const auto failure = kind == AnimaticKind::mp4 ? write_movie(animatic, movie, path, stop, progress)
                                                       : write_timeline(animatic, kind, path);
        if (!failure) {
            report.written << path;
        } else if (stop && *stop) {
            report.stopped = true;
            break;
        } else {
            report.failures.push_back(path + QStringLiteral(": ") + *failure);
        }
    }
    return report;
}

}  // namespace quadlift
