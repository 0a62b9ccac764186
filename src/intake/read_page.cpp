/*
 * Decodes a page and, when no pixels come back, says why: the exception's text if decoding threw,
 * otherwise a reason found by examining the file afterwards.
 */
#include "intake/read_page.h"

#include <QFile>
#include <QFileInfo>

#include "intake/page_file.h"

namespace quadlift {

// The decoder only says "no"; the file system can tell most of the reasons.
QString unreadable_reason(const QString& path) {
    // The order counts: a folder exists too, and only a file that opens and has bytes reaches the
    // last answer.
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("no such file");
    if (info.isDir()) return QStringLiteral("it is a folder");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    if (file.size() == 0) return QStringLiteral("the file is empty");
    return QStringLiteral("not a picture that can be decoded (damaged, or not JPEG, PNG or BMP)");
}

ReadPage read_page(const QString& path) {
    ReadPage result;
    try {
        result.page = decode_page(path);
    } catch (const std::exception& e) {
        result.reason = QString::fromUtf8(e.what());
        return result;
    }
    if (result.page.empty()) result.reason = unreadable_reason(path);
    return result;
}

}  // namespace quadlift
