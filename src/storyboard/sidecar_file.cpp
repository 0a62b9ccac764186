/*
 * Finds, reads and writes the file that holds a page's marks, which may lie beside the page or in
 * the application's data location. `look_up_marks` takes the file `marks_file` picks, parses it,
 * and hands out its marks only when the size and hash stored in it match the page as it is now.
 * `write_marks` tries the same two places in turn and stops at the first that works. `keep_copy`
 * is for a caller that must set an old file aside before writing.
 */
#include "storyboard/sidecar_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quadlift {

namespace {

// Far more than the marks of the busiest page take.
constexpr qint64 largest_marks_file = 16 << 20;

// Returns the error text, or nothing on success. Bytes reach `file` only at `commit`; an early
// return leaves an existing file as it was.
std::optional<QString> save(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    if (out.write(bytes) != bytes.size()) return out.errorString();
    if (!out.commit()) return out.errorString();
    return std::nullopt;
}

}  // namespace

QString marks_file(const QString& page_path) {
    QString chosen;
    QDateTime chosen_time;
    for (const QString& file : {marks_beside(page_path), marks_in_data_location(page_path)}) {
        const QFileInfo info(file);
        if (file.isEmpty() || !info.isFile()) continue;
        // The first place needs no time to beat; on equal times the file beside the page stays
        // chosen.
        if (chosen.isEmpty() || info.lastModified() > chosen_time) {
            chosen = file;
            chosen_time = info.lastModified();
        }
    }
    return chosen;
}

QString marks_file_name(const QString& page_path) {
    return QFileInfo(page_path).fileName() + QStringLiteral(".quadlift.json");
}

QString marks_beside(const QString& page_path) {
    return QFileInfo(page_path).dir().filePath(marks_file_name(page_path));
}

QString marks_in_data_location(const QString& page_path) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) return {};
    const QByteArray where = QFileInfo(page_path).absoluteFilePath().toUtf8();
    // The first 16 hex digits, 64 bits of the hash, keep the name short.
    const QString key = QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(16));
    return QDir(data).filePath(QStringLiteral("marks/%1-%2").arg(key, marks_file_name(page_path)));
}

std::optional<PageIdentity> identify_page(const QString& page_path) {
    QFile file(page_path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return std::nullopt;
    return PageIdentity{file.size(), hash.result().toHex()};
}

SavedLookup look_up_marks(const QString& page_path) {
    SavedLookup found;
    found.file = marks_file(page_path);
    if (found.file.isEmpty()) return found;
    // Set ahead of the checks, so each early return below already carries the right state.
    found.state = SavedState::unreadable;
    QFile file(found.file);
    if (!file.open(QIODevice::ReadOnly)) {
        found.problem = file.errorString();
        return found;
    }
    // The limit is 16 MiB, 16777216 bytes; a file of exactly that size is still read.
    if (file.size() > largest_marks_file) {
        found.problem = QStringLiteral("the file is far larger than any marks");
        return found;
    }
    MarksRead read = parse_marks(file.readAll());
    if (!read.marks) {
        found.problem = read.problem;
        return found;
    }
    found.state = SavedState::page_changed;
    // A different size settles it without hashing the whole page; `identity` then stays empty.
    if (QFileInfo(page_path).size() != read.marks->identity.bytes) return found;
    found.identity = identify_page(page_path);
    if (found.identity != read.marks->identity) return found;
    found.state = SavedState::usable;
    found.marks = std::move(read.marks);
    return found;
}

MarksWrite write_marks(const QString& page_path, const SavedMarks& marks, const QString& spare) {
    const QByteArray bytes = marks_json(marks);
    QStringList failures;
    for (const QString& file : {marks_beside(page_path), marks_in_data_location(page_path)}) {
        // With the file beside the page as `spare`, the marks go to the data location, where their
        // later time makes `marks_file` choose them.
        if (file.isEmpty() || file == spare) continue;
        // The result is not looked at: without the folder, `save` fails and gives the reason.
        QDir().mkpath(QFileInfo(file).absolutePath());
        const auto failure = save(file, bytes);
        if (!failure) return {file, std::nullopt};
        failures << QStringLiteral("%1: %2").arg(file, *failure);
    }
    if (failures.isEmpty()) failures << QStringLiteral("no folder to write them in");
    return {{}, failures.join(QStringLiteral("; "))};
}

std::optional<QString> keep_copy(const QString& file) {
    for (int n = 1; n <= 1000; ++n) {
        const QString copy = file + (n == 1 ? QStringLiteral(".kept") : QStringLiteral(".kept-%1").arg(n));
        if (QFileInfo::exists(copy)) continue;
        // Only a taken name leads to the next number; a failed copy ends the search.
        if (QFile::copy(file, copy)) return copy;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quadlift
