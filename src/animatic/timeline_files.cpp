/*
 * Renders an animatic in memory as one of three timeline formats and saves the bytes, one file on
 * the calling thread or several in parallel.
 */
#include "animatic/timeline_files.h"

#include <future>

#include <QSaveFile>

#include "animatic/final_cut_xml.h"
#include "animatic/mlt_xml.h"
#include "animatic/otio_json.h"

namespace quadlift {

QByteArray timeline_bytes(const Animatic& animatic, AnimaticKind kind) {
    switch (kind) {
    case AnimaticKind::xml:
        return final_cut_xml(animatic);
    case AnimaticKind::otio:
        return otio_json(animatic);
    case AnimaticKind::mlt:
        return mlt_xml(animatic);
    case AnimaticKind::mp4:
        break;
    }
    return {};
}

std::optional<QString> write_timeline(const Animatic& animatic, AnimaticKind kind, const QString& path) {
    const QByteArray bytes = timeline_bytes(animatic, kind);
    // QSaveFile writes to a temporary file that commit() moves into place, so an early return
    // leaves any existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) return file.errorString();
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

std::vector<std::optional<QString>> write_timelines(const Animatic& animatic, const std::vector<AnimaticKind>& kinds,
                                                    const std::vector<QString>& paths) {
    // paths needs an entry for each kind. With three kinds, two threads write entries 1 and 2
    // while the calling thread writes entry 0.
    std::vector<std::future<std::optional<QString>>> writing;
    for (std::size_t k = 1; k < kinds.size(); ++k)
        writing.push_back(std::async(std::launch::async, write_timeline, std::cref(animatic), kinds[k], paths[k]));
    std::vector<std::optional<QString>> failures;
    if (!kinds.empty()) failures.push_back(write_timeline(animatic, kinds[0], paths[0]));
    // Collected in starting order, so failures[k] belongs to kinds[k].
    for (auto& file : writing) failures.push_back(file.get());
    return failures;
}

}  // namespace quadlift
