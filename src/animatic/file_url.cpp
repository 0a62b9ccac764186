#include "animatic/file_url.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quadlift {

QString file_url(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Unreserved characters and the slashes stay; every other byte of the
    // UTF-8 path is escaped, as the strictest importers expect.
    const QByteArray encoded = QUrl::toPercentEncoding(absolute, "/");
    return QStringLiteral("file://localhost") + QString::fromLatin1(encoded);
}

}  // namespace quadlift
