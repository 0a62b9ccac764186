/*
 * Turns the panel files of an export into an animatic and reports the outcome in one line. The
 * sound check can run on its own before an export; the writer probes the sound again because it
 * needs its length. The holds, the sound's length and the running time are counted at the rate the
 * options ask for, so a panel's own hold is converted before the files are written.
 */
#include "cli/animatic_command.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "animatic/default_hold.h"
#include "animatic/hold_notation.h"
#include "animatic/movie.h"

namespace quadlift {

namespace {

// Rounds to the nearest frame: 2,520,000 microseconds at 24 frames per second is 60.48, so 60.
std::int64_t frames_of(std::int64_t microseconds, FrameRate rate) {
    return std::llround(double(microseconds) * rate.frames_per_second() / 1e6);
}

// "panel_animatic.xml, .otio, .mlt, .mp4"
std::string written_names(const QStringList& written) {
    std::string names;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QFileInfo file(written[i]);
        // Only the first file is named in full; the others add the text after their last dot, as
        // they are written under the same name.
        names += i == 0 ? file.fileName().toStdString() : ", ." + file.suffix().toStdString();
    }
    return names;
}

}  // namespace

std::optional<QString> sound_problem(const ExportOptions& options) {
    if (!options.animatic || !options.animatic->sound) return std::nullopt;
    const SoundProbe probe = probe_sound(*options.animatic->sound);
    if (probe.microseconds) return std::nullopt;
    return QStringLiteral("--audio: ") + probe.problem;
}

Animatic animatic_of(const std::vector<WrittenPanel>& written, const AnimaticOptions& options,
                     std::int64_t default_hold, const QString& title) {
    Animatic animatic;
    animatic.title = title;
    animatic.rate = options.rate;
    animatic.frame = options.movie_size;
    animatic.clips.reserve(written.size());
    for (const WrittenPanel& panel : written) {
        AnimaticClip clip;
        clip.file = panel.file;
        // completeBaseName drops only the last suffix, so page.01.jpg gives page.01.
        clip.name = panel.timing.name.empty() ? QFileInfo(panel.file).completeBaseName()
                                              : QString::fromStdString(panel.timing.name);
        // The panel's own hold is stated at its hold_rate and has to be converted; default_hold
        // must already be at options.rate.
        clip.hold = panel.timing.hold ? hold_at_rate(*panel.timing.hold, panel.hold_rate, options.rate) : default_hold;
        clip.size = panel.size;
        clip.page = panel.page;
        clip.page_number = panel.page_number;
        animatic.clips.push_back(clip);
    }
    return animatic;
}

bool write_animatic(const std::vector<WrittenPanel>& written, const ExportOptions& options, std::ostream& out,
                    std::ostream& err, bool show_progress) {
    // The caller must have checked that an animatic was asked for, as this dereferences without a
    // test.
    const AnimaticOptions& asked = *options.animatic;
    if (written.empty()) {
        err << "quadlift: no panel file was written, so no animatic either\n";
        return false;
    }
    const QString name = asked.name.value_or(animatic_name_for(options.base_name));
    const std::int64_t default_hold = asked.hold.value_or(remembered_default_hold(asked.rate));
    Animatic animatic = animatic_of(written, asked, default_hold, name);
    if (asked.sound) {
        const SoundProbe probe = probe_sound(*asked.sound);
        if (!probe.microseconds) {
            err << "quadlift: " << probe.problem.toStdString() << "; the animatic is not written\n";
            return false;
        }
        animatic.sound = AnimaticSound{QFileInfo(*asked.sound).absoluteFilePath(),
                                       frames_of(*probe.microseconds, asked.rate)};
    }
    const auto movie_progress = [&](double done) {
        if (show_progress)
            err << "\r\033[Kquadlift: writing the movie: " << int(done * 100) << " %" << std::flush;
    };
    const AnimaticWrite report = write_animatic_files(animatic, asked.kinds, options.out_directory, name,
                                                      MovieSettings{asked.burn_in}, nullptr, movie_progress);
    // Wipes the unfinished progress line so that the failures start on an empty one.
    if (show_progress) err << "\r\033[K" << std::flush;
    // Failures do not end the run here: the summary still tells which files were written, and the
    // result is false.
    for (const QString& failure : report.failures) err << "quadlift: cannot write " << failure.toStdString() << '\n';
    const std::int64_t frames = running_frames(animatic);
    out << "Animatic: " << animatic.clips.size() << (animatic.clips.size() == 1 ? " panel, " : " panels, ")
        << running_time_text(frames, asked.rate) << " at " << frame_rate_text(asked.rate) << " fps -> "
        << (report.written.isEmpty() ? std::string("nothing written") : written_names(report.written)) << '\n'
        << std::flush;
    return report.failures.empty();
}

}  // namespace quadlift
