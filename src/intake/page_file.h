#pragma once

#include <QString>

#include <opencv2/core.hpp>

namespace quadlift {

// The page decoded as 8-bit BGR (grey expanded, alpha dropped, 16-bit reduced,
// EXIF orientation applied); empty when the file cannot be decoded.
cv::Mat decode_page(const QString& path);

// The directory part of a path as the path itself spells it ("" for a bare name).
QString directory_part(const QString& path);

// The file name without its directory.
QString file_name_part(const QString& path);

}  // namespace quadlift
