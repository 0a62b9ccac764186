#pragma once

#include <QString>

#include <opencv2/core.hpp>

namespace quadlift {

// A decoded page, or why there is none.
struct ReadPage {
    cv::Mat page;    // 8-bit BGR, as the window decodes it
    QString reason;  // set when page is empty
};

ReadPage read_page(const QString& path);

// Why a file that does not decode cannot be read: "no such file", "the file is empty"...
QString unreadable_reason(const QString& path);

}  // namespace quadlift
