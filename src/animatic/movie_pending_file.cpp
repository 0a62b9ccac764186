/*
 * Reserves an empty file under an unused name beside the target, leaves it to be filled through
 * path(), then flushes it and renames it over the target. create() has to succeed before the path
 * is used, and commit() comes after the last write. The destructor reads pending_ and committed_
 * to tell whether a file is left to delete.
 */
#include "animatic/movie_pending_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace quadlift {

namespace {

QString system_error_text(int code) { return QString::fromStdString(std::generic_category().message(code)); }

QString random_suffix() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // The bound of 36 is 26 letters and 10 digits, which leaves out the string's closing zero.
    for (int i = 0; i < 6; ++i) suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

}  // namespace

PendingFile::~PendingFile() {
    if (!pending_.isEmpty() && !committed_) ::unlink(QFile::encodeName(pending_).constData());
}

std::optional<QString> PendingFile::create() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Built on the target's full path, so both names share a folder and rename() need not
        // cross file systems.
        const QString name = target_ + QStringLiteral(".pending-") + random_suffix();
        // Made by hand rather than as a temporary file, which would be readable by its owner alone.
        const int made = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            ::close(made);
            pending_ = name;
            return std::nullopt;
        }
        const int error = errno;
        // Only a taken name is worth another draw.
        if (error != EEXIST)
            return QStringLiteral("cannot write in %1: %2")
                .arg(QFileInfo(target_).absolutePath(), system_error_text(error));
    }
    return QStringLiteral("cannot write in %1: too many files named like %2")
        .arg(QFileInfo(target_).absolutePath(), QFileInfo(target_).fileName());
}

std::optional<QString> PendingFile::commit() {
    const QByteArray pending = QFile::encodeName(pending_);
    const int file = ::open(pending.constData(), O_RDONLY | O_CLOEXEC);
    // Flushed before the rename, or a crash could leave the target's name on unwritten data.
    if (file < 0 || ::fsync(file) != 0) {
        const int error = errno;
        if (file >= 0) ::close(file);
        return QStringLiteral("cannot write %1: %2").arg(pending_, system_error_text(error));
    }
    ::close(file);
    if (std::rename(pending.constData(), QFile::encodeName(target_).constData()) != 0) {
        const int error = errno;
        return QStringLiteral("cannot write %1: %2").arg(target_, system_error_text(error));
    }
    committed_ = true;
    return std::nullopt;
}

}  // namespace quadlift
