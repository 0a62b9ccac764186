#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include <QString>

#include <opencv2/core.hpp>

#include "animatic/animatic.h"

// Failures show the text, not its UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quadlift::testing {

// A flat colour with a white number drawn big, so that each panel is told
// apart in a frame of a movie by its colour.
cv::Mat numbered_panel(cv::Size size, int number, cv::Scalar colour);

// The colours of the panels `panel_files` writes, in turn.
cv::Scalar panel_colour(int index);

// Writes one JPEG file per size into the folder ("panel_001.jpg", ...) and
// returns the animatic of them with these holds, two panels a page.
Animatic panel_files(const QString& folder, const std::vector<cv::Size>& sizes,
                     const std::vector<std::int64_t>& holds, FrameRate rate = rate_24);

// Runs a program to its end; its standard output, or nothing with the reason
// on failure (not started, crashed, exit status not 0).
struct ProgramRun {
    bool ok = false;
    QString out;
    QString err;
};
ProgramRun run_program(const QString& program, const QStringList& arguments, int timeout_ms = 120000);

}  // namespace quadlift::testing
