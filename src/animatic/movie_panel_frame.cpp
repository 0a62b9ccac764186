/*
 * Makes the picture that a panel gives the movie: reads the file, no larger than needed, centres
 * it on a black frame and, if asked, burns a caption into the lower left corner. read_panel and
 * framed_panel work out the fit with the same scale rule, which is what lets the first shrink a
 * panel without costing the second any detail.
 */
#include "animatic/movie_panel_frame.h"

#include <algorithm>
#include <cmath>

#include <QFile>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

double fit_scale(cv::Size image, cv::Size frame) {
    return std::min(double(frame.width) / image.width, double(frame.height) / image.height);
}

// How much smaller the panel may be decoded and still be at least its size on
// screen, whichever way up its orientation turns it.
int decode_reduction(cv::Size known, cv::Size frame) {
    // With the size unknown nothing can be ruled out, so the panel is read whole.
    if (known.width <= 0 || known.height <= 0) return 1;
    const double shown = std::max(fit_scale(known, frame), fit_scale({known.height, known.width}, frame));
    // The largest factor that still leaves enough pixels: 8000x4500 in 1920x1080 is shown at 0.24,
    // or 0.135 if turned, so 8 is too much (1.92) and 4 fits (0.96).
    for (const int factor : {8, 4, 2})
        if (shown * factor <= 1.0) return factor;
    return 1;
}

int reduced_read_flag(int factor) {
    switch (factor) {
    case 8:
        return cv::IMREAD_REDUCED_COLOR_8;
    case 4:
        return cv::IMREAD_REDUCED_COLOR_4;
    case 2:
        return cv::IMREAD_REDUCED_COLOR_2;
    default:
        return cv::IMREAD_COLOR;
    }
}

std::string drawable_text(const QString& text) {
    std::string drawable;
    drawable.reserve(std::size_t(text.size()));
    // OpenCV's built-in fonts draw only ASCII, so each other UTF-16 unit becomes a question mark.
    for (const QChar c : text) drawable += (c.unicode() >= 32 && c.unicode() < 127) ? char(c.unicode()) : '?';
    return drawable;
}

}  // namespace

cv::Mat read_panel(const QString& file, cv::Size known_size, cv::Size frame) {
    // OpenCV complains on the standard error about a file it cannot open; the
    // caller reports it in its own words.
    if (!QFile::exists(file)) return {};
    return cv::imread(QFile::encodeName(file).toStdString(), reduced_read_flag(decode_reduction(known_size, frame)));
}

cv::Mat framed_panel(const cv::Mat& panel, cv::Size frame) {
    cv::Mat framed(frame, CV_8UC3, cv::Scalar::all(0));
    const double scale = fit_scale(panel.size(), frame);
    // Rounding could take a very thin panel to 0 or past the frame: 4000x1 in a width of 1920
    // comes to 0.48 rows, which is raised to 1.
    const cv::Size shown(std::clamp(int(std::lround(panel.cols * scale)), 1, frame.width),
                         std::clamp(int(std::lround(panel.rows * scale)), 1, frame.height));
    // Shares its pixels with `framed`. The copy or resize below fills it in place because size and
    // type already match; a panel of another type would get new memory and leave the frame black.
    cv::Mat place = framed(cv::Rect((frame.width - shown.width) / 2, (frame.height - shown.height) / 2, shown.width,
                                    shown.height));
    if (shown == panel.size())
        panel.copyTo(place);
    else
        cv::resize(panel, place, shown, 0, 0, shown.area() < panel.size().area() ? cv::INTER_AREA : cv::INTER_LINEAR);
    return framed;
}

void burn_in(cv::Mat& frame, const QString& caption) {
    const std::string text = drawable_text(caption);
    // Sizes are given for a frame 1080 rows high and scaled from there: at 540 rows the margin of
    // 28 becomes 14.
    const double unit = frame.rows / 1080.0;
    const int font = cv::FONT_HERSHEY_SIMPLEX;
    const double font_scale = 1.4 * unit;
    const int thickness = std::max(1, int(std::lround(3 * unit)));
    const int padding = std::max(1, int(std::lround(14 * unit)));
    const int margin = std::max(1, int(std::lround(28 * unit)));
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, font, font_scale, thickness, &baseline);
    const cv::Rect box(margin, frame.rows - margin - size.height - baseline - 2 * padding, size.width + 2 * padding,
                       size.height + baseline + 2 * padding);
    // A long caption can make the box wider than the frame, and a view outside the image makes
    // OpenCV throw, so only the part inside is darkened.
    cv::Mat shade = frame(box & cv::Rect({}, frame.size()));
    shade *= 0.35;
    // putText takes the left end of the baseline, not the top corner, hence the text's height is
    // added.
    cv::putText(frame, text, {box.x + padding, box.y + padding + size.height}, font, font_scale,
                cv::Scalar::all(235), thickness, cv::LINE_AA);
}

}  // namespace quadlift
