#include "storyboard/quick_page.h"

#include <algorithm>

#include <QFile>
#include <QImageReader>

#include <opencv2/imgcodecs.hpp>

namespace quadlift {

namespace {

cv::Mat decode_reduced(const QString& path, int factor) {
    const int flag = factor == 8   ? cv::IMREAD_REDUCED_COLOR_8
                     : factor == 4 ? cv::IMREAD_REDUCED_COLOR_4
                     : factor == 2 ? cv::IMREAD_REDUCED_COLOR_2
                                   : cv::IMREAD_COLOR;
    try {
        return cv::imread(QFile::encodeName(path).toStdString(), flag);
    } catch (const cv::Exception&) {
        return {};
    }
}

// The page's size as decoded, read from the file's header alone (a decode
// costs as much at any reduction: reading the compressed data is most of it);
// empty when the header does not tell.
cv::Size header_size(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid()) return {};
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    return turned ? cv::Size(size.height(), size.width()) : cv::Size(size.width(), size.height());
}

}  // namespace

int reduction_for(cv::Size decoded, cv::Size view) {
    if (decoded.empty() || view.empty()) return 1;
    for (const int factor : {8, 4, 2}) {
        const double fit = std::min(static_cast<double>(view.width) * factor / decoded.width,
                                    static_cast<double>(view.height) * factor / decoded.height);
        if (fit <= 1.0) return factor;
    }
    return 1;
}

cv::Mat quick_page(const QString& path, cv::Size decoded, cv::Size view) {
    if (decoded.empty()) decoded = header_size(path);
    if (!decoded.empty()) return decode_reduced(path, reduction_for(decoded, view));
    // The smallest decode tells the page's size well enough to choose.
    cv::Mat eighth = decode_reduced(path, 8);
    if (eighth.empty()) return eighth;
    const int factor = reduction_for(eighth.size() * 8, view);
    return factor == 8 ? eighth : decode_reduced(path, factor);
}

}  // namespace quadlift
