#include "intake/page_file.h"

#include <QFile>

#include <opencv2/imgcodecs.hpp>

namespace quadlift {

cv::Mat decode_page(const QString& path) {
    return cv::imread(QFile::encodeName(path).toStdString());
}

QString directory_part(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    QString head = path.left(slash + 1);
    // Trailing slashes go, unless the directory is the root itself.
    while (head.size() > 1 && head.endsWith(QLatin1Char('/'))) head.chop(1);
    if (head.isEmpty()) head = QStringLiteral("/");
    return head;
}

QString file_name_part(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace quadlift
