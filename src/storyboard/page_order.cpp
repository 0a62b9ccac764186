#include "storyboard/page_order.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

namespace quadlift {

bool natural_less(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Leading zeros do not count; the longer run of the rest is the larger number.
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            QStringView x = QStringView(a).sliced(i, ei - i), y = QStringView(b).sliced(j, ej - j);
            while (x.size() > 1 && x.front() == u'0') x = x.sliced(1);
            while (y.size() > 1 && y.front() == u'0') y = y.sliced(1);
            if (x.size() != y.size()) return x.size() < y.size();
            if (const int order = x.compare(y); order != 0) return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar p = a[i].toCaseFolded(), q = b[j].toCaseFolded();
        if (p != q) return p < q;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // equal but for case or leading zeros: any fixed order will do
}

QStringList pages_of(const QStringList& paths) {
    static const QStringList picture_patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                              QStringLiteral("*.png"), QStringLiteral("*.bmp")};
    QStringList pages;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            pages << path;
            continue;
        }
        const QDir folder(path);
        QStringList names = folder.entryList(picture_patterns, QDir::Files | QDir::Readable, QDir::NoSort);
        // The order of the folder's entries is the file system's, so the natural order is ours to make.
        std::sort(names.begin(), names.end(), natural_less);
        for (const QString& name : names) pages << folder.filePath(name);
    }
    return pages;
}

}  // namespace quadlift
