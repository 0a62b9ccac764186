#include "intake/page_file.h"

#include <QFile>

#include <opencv2/imgcodecs.hpp>

#include "shapes/large_mat.h"

namespace quadlift {

cv::Mat decode_page(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return {};
    // A page is tens of megabytes: fresh small pages for it would cost the
    // decoder more faults than decoding costs (see large_mat).
    cv::Mat page;
    page.allocator = large_mat_allocator();
    const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8U, const_cast<char*>(bytes.constData()));
    // Left empty when no decoder knows the bytes.
    cv::imdecode(encoded, cv::IMREAD_COLOR, &page);
    return page;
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
