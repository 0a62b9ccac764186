#pragma once

#include <optional>
#include <utility>

#include <QString>

namespace quadlift {

// A file written beside the one it is for, and put in its place only whole: a
// file stopped, failed or out of room midway never takes the place of one
// that played, and leaves nothing behind.
class PendingFile {
public:
    explicit PendingFile(QString target) : target_(std::move(target)) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Removes the pending file unless it was put in place.
    ~PendingFile();

    // Creates the empty pending file in the target's folder, under a name no other file has.
    std::optional<QString> create();
    const QString& path() const { return pending_; }
    // Puts the pending file, flushed to the disk, in the target's place, over any file there.
    std::optional<QString> commit();

private:
    QString target_;
    QString pending_;
    bool committed_ = false;
};

}  // namespace quadlift
