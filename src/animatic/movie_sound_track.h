#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "animatic/frame_rate.h"
#include "animatic/movie_libav.h"
#include "animatic/movie_sound_reader.h"

namespace quadlift {

// The sound under the pictures as AAC from their start: decoded, resampled to
// the encoder's samples and cut where the pictures end. Times are frames of
// the animatic's rate, so that the sound is written alongside the pictures
// and the muxer interleaves them without holding much.
class SoundTrack {
public:
    SoundTrack() = default;
    SoundTrack(const SoundTrack&) = delete;
    SoundTrack& operator=(const SoundTrack&) = delete;
    ~SoundTrack() { av_channel_layout_uninit(&resampled_layout_); }

    // Adds the stream to the output, before its header is written.
    std::optional<QString> open(AVFormatContext* output, const QString& file, FrameRate rate);
    // Encodes the sound up to frame `end`, in whole AAC frames; less when the
    // sound is shorter.
    std::optional<QString> write_until(std::int64_t end);
    // Ends the sound at frame `end`, or at its own end when sooner, and writes
    // what the encoder still holds.
    std::optional<QString> finish(std::int64_t end);

private:
    std::int64_t samples_before(std::int64_t frame) const;
    // One more decoded frame's samples into the queue; at the sound's end, ended_.
    std::optional<QString> decode_more();
    std::optional<QString> resample(const AVFrame* decoded);
    std::optional<QString> encode(int samples);
    std::optional<QString> write_ready_packets();
    int queued() const { return av_audio_fifo_size(queue_.get()); }

    QString file_;
    FrameRate rate_;
    SoundReader reader_;
    AVFormatContext* output_ = nullptr;
    AVStream* stream_ = nullptr;
    libav::CodecContext encoder_;
    libav::Resampler resampler_;
    AVSampleFormat resampled_from_ = AV_SAMPLE_FMT_NONE;
    int resampled_rate_ = 0;
    AVChannelLayout resampled_layout_{};
    libav::Fifo queue_;
    libav::Frame decoded_, resampled_;
    libav::Packet packet_;
    std::int64_t encoded_ = 0;  // samples sent to the encoder
    bool ended_ = false;
};

}  // namespace quadlift
