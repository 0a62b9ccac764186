#pragma once

#include <QString>

#include <opencv2/core.hpp>

namespace quadlift {

// The greatest of 8, 4 and 2 by which a page of `decoded` size may be
// reduced and still not be enlarged when fitted into `view` (device pixels);
// 1 when none may.
int reduction_for(cv::Size decoded, cv::Size view);

// The page decoded at reduced size, quickly (a JPEG is decoded at that size
// straight away), for the view while its working page is made: reduced as
// far as it can be and still cover `view`. `decoded` is the page's size as
// decoded in full when known, else empty. Empty when the page cannot be decoded.
cv::Mat quick_page(const QString& path, cv::Size decoded, cv::Size view);

}  // namespace quadlift
