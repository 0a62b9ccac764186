/*
 * Reads and writes whole files and makes up marks whose content follows from the panel count and
 * identity alone, so that a test can rebuild what a file should hold.
 */
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "storyboard/sidecar.h"

namespace quadlift::testing {

inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Marks of `count` panels, each different, on a page of 900 x 1200 pixels.
inline SavedMarks numbered_marks(int count, const PageIdentity& identity = {}) {
    SavedMarks marks;
    marks.file_name = QStringLiteral("page.png");
    marks.identity = identity;
    marks.page_size = {900, 1200};
    marks.working_width = 7000;
    marks.checked = count % 2 == 1;
    for (int i = 0; i < count; ++i) {
        // The largest x is 799 + 50.25 and the largest y 1099 + 80.5, so the panels stay on the
        // page.
        const double x = i % 800, y = (i * 7) % 1100;
        marks.panels.push_back({cv::Point2d(x, y), cv::Point2d(x + 50.25, y), cv::Point2d(x + 50.25, y + 80.5),
                                cv::Point2d(x, y + 80.5)});
    }
    return marks;
}

}  // namespace quadlift::testing
