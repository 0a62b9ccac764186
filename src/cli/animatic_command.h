#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include <QString>

#include <opencv2/core/types.hpp>

#include "animatic/animatic.h"
#include "cli/options.h"
#include "shapes/panel.h"

namespace quadlift {

// A panel file that --export-panels wrote, with what the animatic needs of it.
struct WrittenPanel {
    QString file;  // absolute
    cv::Size size;
    QString page;  // the page's file name
    int page_number = 0;
    PanelTiming timing;
    FrameRate hold_rate = rate_24;  // of the timing's hold
};

// Why the sound asked for cannot be used; nothing when it can, or none was asked for.
std::optional<QString> sound_problem(const ExportOptions& options);

// The written panels as an edit: each held for its own hold (at the animatic's
// rate) or the default one, named as the user named it or after its file.
Animatic animatic_of(const std::vector<WrittenPanel>& written, const AnimaticOptions& options,
                     std::int64_t default_hold, const QString& title);

// Writes the animatic files of the written panels into the out folder and a
// line of what was written on `out`; problems on `err`. False when a file
// could not be written.
bool write_animatic(const std::vector<WrittenPanel>& written, const ExportOptions& options, std::ostream& out,
                    std::ostream& err, bool show_progress);

}  // namespace quadlift
