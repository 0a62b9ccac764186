/*
 * Encodes an animatic into an MP4 file. The animatic is checked first, then the movie is written
 * under a pending file's path and committed only when every step has succeeded. In between, each
 * clip's panel is read, fitted to the frame, captioned if asked and handed to the picture track,
 * and the sound track is brought up to the same point. Problems travel up as optional texts, where
 * an empty optional means success.
 */
#include "animatic/movie.h"

#include <memory>

#include <QFile>

#include "animatic/hold_notation.h"
#include "animatic/movie_libav.h"
#include "animatic/movie_panel_frame.h"
#include "animatic/movie_pending_file.h"
#include "animatic/movie_picture_track.h"
#include "animatic/movie_sound_track.h"

namespace quadlift {

namespace {

// A null pointer means that nobody can stop the work.
bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// Turns down what the encoder could not take, before any file is made.
std::optional<QString> unfit_animatic(const Animatic& animatic) {
    if (animatic.clips.empty()) return QStringLiteral("no panels to put in the movie");
    const cv::Size frame = animatic.frame;
    // H.264 in yuv420p halves the colour both ways.
    if (frame.width < 2 || frame.height < 2 || frame.width % 2 || frame.height % 2)
        return QStringLiteral("the movie's frame must have even sides, not %1x%2").arg(frame.width).arg(frame.height);
    // A clip without a frame would have no place in the movie's timing, so one such clip refuses
    // the whole animatic.
    for (const AnimaticClip& clip : animatic.clips)
        if (clip.hold < 1) return QStringLiteral("%1 is held for no time").arg(clip.name);
    return std::nullopt;
}

// A whole number of ticks a frame, and enough of them a second for the sound's edits.
std::int64_t frame_exact_timescale(FrameRate rate) {
    // Doubling keeps the ticks a multiple of the numerator: 24/1 ends at 12288, which is 512 ticks
    // a frame, while 30000/1001 stays at 30000, 1001 ticks a frame. The numerator must be above
    // zero, as zero doubled never reaches 10000.
    std::int64_t ticks = rate.numerator;
    while (ticks < 10000) ticks *= 2;
    return ticks;
}

QString caption(const AnimaticClip& clip, FrameRate rate) {
    return clip.name + QStringLiteral("  ") + QString::fromStdString(hold_text(clip.hold, rate));
}

// Writes the whole movie into `file`; the caller keeps it or throws it away.
std::optional<QString> write_movie_file(const Animatic& animatic, const MovieSettings& settings, const QString& file,
                                        const std::atomic<bool>* stop, const std::function<void(double)>& progress) {
    const QByteArray url = "file:" + QFile::encodeName(file);
    AVFormatContext* made = nullptr;
    if (const int allocated = avformat_alloc_output_context2(&made, nullptr, "mp4", url.constData()); allocated < 0)
        return QStringLiteral("cannot make an MP4 file: ") + libav::error_text(allocated);
    // Declared before the tracks, so that on every return it is freed after them.
    const libav::Output output(made);

    PictureTrack pictures;
    if (auto problem = pictures.open(output.get(), animatic.frame, animatic.rate)) return problem;
    std::unique_ptr<SoundTrack> sound;
    if (animatic.sound) {
        sound = std::make_unique<SoundTrack>();
        if (auto problem = sound->open(output.get(), animatic.sound->file, animatic.rate)) return problem;
    }

    if (const int opened = avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
        return QStringLiteral("cannot write %1: %2").arg(file, libav::error_text(opened));
    AVDictionary* options = nullptr;
    // The index first, so that a player starts before it has the whole file.
    av_dict_set(&options, "movflags", "+faststart", 0);
    // The movie's length in ticks that divide a frame: in the muxer's usual
    // thousandths of a second it would be rounded up.
    const QByteArray ticks = QByteArray::number(frame_exact_timescale(animatic.rate));
    av_dict_set(&options, "movie_timescale", ticks.constData(), 0);
    av_dict_set(&options, "video_track_timescale", ticks.constData(), 0);
    const int started = avformat_write_header(output.get(), &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // here, before the result is looked at, for success and failure alike.
    av_dict_free(&options);
    if (started < 0) return QStringLiteral("cannot write %1: %2").arg(file, libav::error_text(started));

    const std::vector<std::int64_t> starts = start_frames(animatic);
    for (std::size_t i = 0; i < animatic.clips.size(); ++i) {
        // Looked at once a clip, so a stop takes effect only after the clip in hand is done.
        if (stopped(stop)) return QStringLiteral("stopped");
        const AnimaticClip& clip = animatic.clips[i];
        const cv::Mat panel = read_panel(clip.file, clip.size, animatic.frame);
        if (panel.empty()) return QStringLiteral("cannot read %1").arg(clip.file);
        cv::Mat frame = framed_panel(panel, animatic.frame);
        if (settings.burn_in) burn_in(frame, caption(clip, animatic.rate));
        // The picture is handed over once, with its first frame and its hold, not once for each
        // frame shown.
        if (auto problem = pictures.add(frame, starts[i], clip.hold)) return problem;
        // The sound follows the pictures written, so that the two are interleaved as they go.
        if (sound)
            if (auto problem = sound->write_until(pictures.written_frames())) return problem;
        // Counts clips, not frames: with four clips it tells 0.25, 0.5, 0.75 and 1, however long
        // each is held.
        if (progress) progress(double(i + 1) / double(animatic.clips.size()));
    }
    // Both tracks must have handed over their last packets before the trailer is written.
    if (auto problem = pictures.finish()) return problem;
    if (sound)
        if (auto problem = sound->finish(running_frames(animatic))) return problem;

    if (const int ended = av_write_trailer(output.get()); ended < 0)
        return QStringLiteral("cannot write %1: %2").arg(file, libav::error_text(ended));
    // Closed here rather than left to the owner, whose deleter drops the result: a failure to
    // write the last bytes shows up now. avio_closep also clears pb, so the deleter does not close
    // it again.
    if (const int closed = avio_closep(&output->pb); closed < 0)
        return QStringLiteral("cannot write %1: %2").arg(file, libav::error_text(closed));
    return std::nullopt;
}

}  // namespace

std::optional<QString> write_movie(const Animatic& animatic, const MovieSettings& settings, const QString& path,
                                   const std::atomic<bool>* stop, const std::function<void(double)>& progress) {
    libav::quiet_log();
    if (auto problem = unfit_animatic(animatic)) return problem;
    if (stopped(stop)) return QStringLiteral("stopped");
    PendingFile pending(path);
    if (auto problem = pending.create()) return problem;
    // The output is closed by the time this returns, so commit deals with a finished file. On a
    // problem commit is never reached.
    if (auto problem = write_movie_file(animatic, settings, pending.path(), stop, progress)) return problem;
    return pending.commit();
}

}  // namespace quadlift
