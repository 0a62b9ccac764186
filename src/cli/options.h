#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <QString>
#include <QStringList>

#include <opencv2/core/types.hpp>

#include "animatic/animatic_files.h"
#include "animatic/frame_rate.h"

namespace quadlift {

// What --animatic was asked to write after the panels.
struct AnimaticOptions {
    std::vector<AnimaticKind> kinds{std::begin(all_animatic_kinds), std::end(all_animatic_kinds)};
    std::optional<QString> name;  // else named after the panel files' base name
    FrameRate rate = rate_24;
    std::optional<std::int64_t> hold;  // frames at `rate`; else the remembered default
    std::optional<QString> sound;
    cv::Size movie_size{1920, 1080};
    bool burn_in = false;
};

// What --export-panels was asked to do.
struct ExportOptions {
    QString out_directory;
    QString mode = QStringLiteral("1080 tall");
    QString base_name = QStringLiteral("panel_");
    std::int64_t start = 1;
    bool continuing = false;
    std::int64_t width = 7000;
    bool width_given = false;  // else a page's saved marks bring their own
    std::optional<QString> review_directory;
    bool ignore_saved = false;  // find every page's panels, saved marks or not
    std::optional<AnimaticOptions> animatic;
};

struct FindRequest {
    QStringList pages;
    bool save = false;  // also write marks files for pages that have none
    bool details = false;  // also say which outlines the finder is unsure of
};

struct ExportRequest {
    ExportOptions options;
    QStringList pages;
};

struct HelpRequest {};

// Why the arguments make no command; the usage follows it on standard error.
struct UsageError {
    QString reason;
};

using ParsedCommand = std::variant<FindRequest, ExportRequest, HelpRequest, UsageError>;

// The pages to open in the window when the arguments are pages alone
// (`quadlift PAGE...`); nothing when they name a command or an option.
std::optional<QStringList> pages_for_window(const QStringList& arguments);

// Reads the arguments that follow the program name.
ParsedCommand parse_command_line(const QStringList& arguments);

// The usage text that --help prints and that follows every usage error.
QString usage_text();

}  // namespace quadlift
