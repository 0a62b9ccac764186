/*
 * Looks for the logo in a fixed order of places and turns the first readable one into a small
 * pixmap, going on to the next place when decoding fails.
 */
#include "app/logo.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/quadlift.h"

namespace quadlift {

namespace {

// Decoded with its alpha kept, squeezed to 50 x 50 with a Lanczos filter.
QPixmap load_logo(const QString& path) {
    cv::Mat logo = cv::imread(QFile::encodeName(path).toStdString(), cv::IMREAD_UNCHANGED);
    // imread reports an unreadable file by an empty matrix, not by throwing; the exception makes
    // find_logo try its next candidate.
    if (logo.empty()) throw std::runtime_error("cannot identify image file");
    // 16-bit samples are divided by 257, which maps 65535 to 255 and 32896 to 128.
    if (logo.depth() != CV_8U) logo.convertTo(logo, CV_8U, logo.depth() == CV_16U ? 1.0 / 257 : 1.0);
    if (logo.channels() == 1) cv::cvtColor(logo, logo, cv::COLOR_GRAY2BGRA);
    if (logo.channels() == 3) cv::cvtColor(logo, logo, cv::COLOR_BGR2BGRA);
    cv::resize(logo, logo, cv::Size(50, 50), 0, 0, cv::INTER_LANCZOS4);
    // This QImage only borrows the matrix's pixels, with step as the row length. On a
    // little-endian machine BGRA bytes are what Format_ARGB32 expects.
    const QImage image(logo.data, logo.cols, logo.rows, static_cast<qsizetype>(logo.step),
                       QImage::Format_ARGB32);
    // The deep copy is needed because logo frees its pixels on return.
    return QPixmap::fromImage(image.copy());
}

}  // namespace

std::optional<QPixmap> find_logo() {
    say(QStringLiteral("Searching for logo file..."));
    const QString name = QStringLiteral("logo.png");
    const QStringList candidates{name, QDir(QCoreApplication::applicationDirPath()).filePath(name),
                                 QDir::current().absoluteFilePath(name)};
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        try {
            say(QStringLiteral("Found logo at: %1").arg(path));
            QPixmap logo = load_logo(path);
            say(QStringLiteral("Logo loaded successfully"));
            return logo;
        } catch (const std::exception& e) {
            // OpenCV's exceptions derive from std::exception, so a failed conversion also ends
            // here and the loop continues.
            say(QStringLiteral("Error loading logo from %1: %2").arg(path, QString::fromUtf8(e.what())));
        }
    }
    say(QStringLiteral("No logo file found or loaded. Searched paths:"));
    for (const QString& path : candidates) say(QStringLiteral("  - %1").arg(path));
    return std::nullopt;
}

}  // namespace quadlift
