/*
 * Reduces a sound file to the lowest and highest sample of each short stretch of time, then
 * reduces those to one pair per drawn column. read_sound_envelope decodes a frame at a time, has
 * MonoFloats mix it to one channel, and assigns samples to stretches by a running count, so
 * stretches may span frames and the whole sound is never held. wave_columns works from that result
 * alone, so drawing at another width needs no second read.
 */
#include "timing/sound_envelope.h"

#include <algorithm>
#include <cmath>

#include "animatic/movie_libav.h"
#include "animatic/movie_sound_reader.h"

namespace quadlift {

namespace {

// Mixes every channel down to one of floats at the file's own rate: the
// resampler knows every sample format, so the envelope need not.
class MonoFloats {
public:
    bool convert(const AVFrame* decoded, std::vector<float>& out) {
        if (!ready_for(decoded)) return false;
        // An upper bound for what the resampler may give; the second resize cuts it to the samples
        // really made, or to none on failure.
        out.resize(std::size_t(swr_get_out_samples(resampler_.get(), decoded->nb_samples)));
        auto* into = reinterpret_cast<uint8_t*>(out.data());
        const int made = swr_convert(resampler_.get(), &into, int(out.size()),
                                     const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples);
        out.resize(std::size_t(std::max(0, made)));
        return made >= 0;
    }

private:
    // Keeps the resampler while format, rate and channel count stay the same, and builds a new one
    // when a frame differs in any of them.
    bool ready_for(const AVFrame* decoded) {
        if (resampler_ && decoded->format == format_ && decoded->sample_rate == rate_ &&
            decoded->ch_layout.nb_channels == channels_)
            return true;
        AVChannelLayout from{}, mono{};
        av_channel_layout_default(&from, decoded->ch_layout.nb_channels);
        av_channel_layout_default(&mono, 1);
        SwrContext* made = nullptr;
        const int set = swr_alloc_set_opts2(&made, &mono, AV_SAMPLE_FMT_FLT, decoded->sample_rate, &from,
                                            AVSampleFormat(decoded->format), decoded->sample_rate, 0, nullptr);
        resampler_.reset(made);
        av_channel_layout_uninit(&from);
        av_channel_layout_uninit(&mono);
        // A failed set-up drops the resampler, so the next frame tries again instead of using one
        // that was never initialised.
        if (set < 0 || swr_init(resampler_.get()) < 0) {
            resampler_.reset();
            return false;
        }
        format_ = decoded->format;
        rate_ = decoded->sample_rate;
        channels_ = decoded->ch_layout.nb_channels;
        return true;
    }

    libav::Resampler resampler_;
    int format_ = -1, rate_ = 0, channels_ = 0;
};

}  // namespace

SoundEnvelopeRead read_sound_envelope(const QString& path, const std::atomic<bool>* stop) {
    libav::quiet_log();
    SoundEnvelopeRead read;
    SoundReader reader;
    if (auto problem = reader.open(path)) {
        read.problem = *problem;
        return read;
    }
    const libav::Frame frame(av_frame_alloc());
    if (!frame) {
        read.problem = QStringLiteral("out of memory");
        return read;
    }
    MonoFloats mono;
    std::vector<float> samples;
    double per_stretch = 0;  // samples in a stretch, at the file's rate
    std::int64_t counted = 0;
    SoundEnvelope& envelope = read.envelope;
    while (reader.next(frame.get())) {
        // Stopping returns a fresh result and drops the part read so far.
        if (stop && stop->load()) return {};
        if (per_stretch == 0 && frame->sample_rate > 0)
            per_stretch = double(frame->sample_rate) / SoundEnvelope::stretches_per_second;
        const bool converted = per_stretch > 0 && mono.convert(frame.get(), samples);
        // The samples are already copied out, so the frame's buffers can go before the next read
        // reuses it.
        av_frame_unref(frame.get());
        if (!converted) continue;
        for (const float sample : samples) {
            // Opens a stretch when the sample's index reaches the number there are. At 480 samples
            // a stretch, sample 479 still falls in stretch 0 and sample 480 opens stretch 1. The
            // first sample opens stretch 0, so back() below has an element.
            if (std::size_t(double(counted++) / per_stretch) >= envelope.high.size()) {
                envelope.low.push_back(sample);
                envelope.high.push_back(sample);
            }
            envelope.low.back() = std::min(envelope.low.back(), sample);
            envelope.high.back() = std::max(envelope.high.back(), sample);
        }
    }
    if (envelope.empty()) read.problem = QStringLiteral("%1 holds no sound").arg(path);
    return read;
}

std::vector<WaveColumn> wave_columns(const SoundEnvelope& envelope, double seconds, int columns) {
    if (envelope.empty() || columns <= 0 || seconds <= 0) return {};
    std::vector<WaveColumn> drawn(static_cast<std::size_t>(columns));
    // If there were 100 stretches a second, 10 seconds over 250 columns would make 4 a column, and
    // column 2 would cover stretches 8 to 11.
    const double stretches_per_column = seconds * SoundEnvelope::stretches_per_second / columns;
    const std::size_t count = envelope.high.size();
    for (int column = 0; column < columns; ++column) {
        const auto first = std::size_t(std::floor(column * stretches_per_column));
        // Columns past the sound's end keep their default value. Stopping here also ensures first
        // + 1 is at most count, which the clamp needs.
        if (first >= count) break;
        // A column narrower than a stretch still shows the stretch it falls in.
        const std::size_t end =
            std::clamp(std::size_t(std::ceil((column + 1) * stretches_per_column)), first + 1, count);
        // The start is rounded down and the end up, so neighbouring columns may share a stretch
        // but none is skipped between them.
        WaveColumn& at = drawn[std::size_t(column)];
        at.low = *std::min_element(envelope.low.begin() + long(first), envelope.low.begin() + long(end));
        at.high = *std::max_element(envelope.high.begin() + long(first), envelope.high.begin() + long(end));
    }
    return drawn;
}

}  // namespace quadlift
