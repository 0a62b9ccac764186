/*
 * Decodes a sound file, converts it to the AAC encoder's samples and writes the packets as the
 * pictures advance. decode_more() takes a frame from the reader, resample() puts its converted
 * samples in queue_, and encode() takes them out in the sizes the encoder accepts. encoded_ counts
 * the samples sent, and is both the position compared with the pictures and the next timestamp.
 * After open(), write_until() can be called with growing ends; finish() comes last, because it
 * drains the encoder.
 */
#include "animatic/movie_sound_track.h"

#include <algorithm>

namespace quadlift {

namespace {

// The file's own rate when AAC has it, which spares resampling; else 48 kHz.
int sample_rate_for(const AVCodec* codec, int file_rate) {
    // The list ends with a zero, and is null when the codec names no rates; 48 kHz is then the
    // answer.
    for (const int* rate = codec->supported_samplerates; rate && *rate; ++rate)
        if (*rate == file_rate) return file_rate;
    return 48000;
}

// The frame's own layout; one counted but not named is taken for the usual one of so many channels.
AVChannelLayout layout_of(const AVFrame* frame) {
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame->ch_layout);
    // The caller owns this copy and must release it or hand it on, since a layout can hold
    // allocated memory.
    return layout;
}

}  // namespace

std::optional<QString> SoundTrack::open(AVFormatContext* output, const QString& file, FrameRate rate) {
    output_ = output;
    file_ = file;
    rate_ = rate;
    if (auto problem = reader_.open(file)) return problem;

    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return QStringLiteral("this FFmpeg has no AAC encoder");
    encoder_.reset(avcodec_alloc_context3(codec));
    decoded_.reset(av_frame_alloc());
    resampled_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!encoder_ || !decoded_ || !resampled_ || !packet_) return QStringLiteral("out of memory");
    // Mono stays mono; anything wider is brought down to stereo, which every player plays.
    const int channels = reader_.decoder()->ch_layout.nb_channels == 1 ? 1 : 2;
    av_channel_layout_default(&encoder_->ch_layout, channels);
    encoder_->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    encoder_->sample_rate = sample_rate_for(codec, reader_.decoder()->sample_rate);
    encoder_->time_base = {1, encoder_->sample_rate};
    // In bits per second: 96000 for mono, 192000 for stereo.
    encoder_->bit_rate = 96000 * channels;
    // Some containers keep the codec's setup in their header instead of in the packets; the
    // encoder has to know before it is opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder_.get(), codec, nullptr); opened < 0)
        return QStringLiteral("cannot start the AAC encoder: ") + libav::error_text(opened);

    stream_ = avformat_new_stream(output, nullptr);
    if (!stream_) return QStringLiteral("out of memory");
    stream_->time_base = encoder_->time_base;
    if (const int copied = avcodec_parameters_from_context(stream_->codecpar, encoder_.get()); copied < 0)
        return libav::error_text(copied);

    // The frame size is known only once the encoder is open. It is just the starting capacity, as
    // the queue grows when more is written.
    queue_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, channels, encoder_->frame_size));
    if (!queue_) return QStringLiteral("out of memory");
    return std::nullopt;
}

std::int64_t SoundTrack::samples_before(std::int64_t frame) const {
    // Worked out from the movie's start each time, so rounding never adds up. At 48 kHz and 24
    // frames a second, frame 1 starts at sample 2000; at 30000/1001 it is 1601.6, cut to 1601.
    return av_rescale_rnd(frame, std::int64_t(encoder_->sample_rate) * rate_.denominator, rate_.numerator,
                          AV_ROUND_DOWN);
}

std::optional<QString> SoundTrack::write_until(std::int64_t end) {
    const std::int64_t limit = samples_before(end);
    const int size = encoder_->frame_size;
    // Only whole AAC frames that end by the limit are sent. With 1024 samples each at 48 kHz and
    // 24 frames a second, an end of 1 allows 2000 samples and so one AAC frame; an end of 2 allows
    // 4000 and brings the total to three.
    while (encoded_ + size <= limit) {
        // One decoded frame may hold fewer samples than the encoder takes, or leave them all in
        // the resampler, so decoding goes on until there is enough or the sound ends.
        while (queued() < size && !ended_)
            if (auto problem = decode_more()) return problem;
        if (queued() < size) break;  // the sound's short tail waits for the end
        if (auto problem = encode(size)) return problem;
    }
    return std::nullopt;
}

std::optional<QString> SoundTrack::finish(std::int64_t end) {
    if (auto problem = write_until(end)) return problem;
    // Less than an AAC frame is left: the encoder takes a short one only last.
    const std::int64_t rest = samples_before(end) - encoded_;
    while (queued() < rest && !ended_)
        if (auto problem = decode_more()) return problem;
    // Either the room left or the queue is below a full AAC frame by now. With 5000 samples of
    // room and 300 queued, the sound has ended early and 300 are sent; with 500 of room and 900
    // queued, the last 400 are cut off. Nothing is sent when there is no room.
    if (const int last = int(std::min<std::int64_t>(queued(), rest)); last > 0)
        if (auto problem = encode(last)) return problem;
    if (const int sent = avcodec_send_frame(encoder_.get(), nullptr); sent < 0)
        return QStringLiteral("the AAC encoder failed: ") + libav::error_text(sent);
    return write_ready_packets();
}

std::optional<QString> SoundTrack::decode_more() {
    if (reader_.next(decoded_.get())) {
        auto problem = resample(decoded_.get());
        av_frame_unref(decoded_.get());
        return problem;
    }
    // Set before the flush, so the loops that wait for samples stop even if the flush yields none.
    ended_ = true;
    return resample(nullptr);  // what the resampler still holds
}

std::optional<QString> SoundTrack::resample(const AVFrame* decoded) {
    if (decoded) {
        AVChannelLayout layout = layout_of(decoded);
        // True for the first frame as well, when there is no resampler yet.
        if (!resampler_ || decoded->format != resampled_from_ || decoded->sample_rate != resampled_rate_ ||
            av_channel_layout_compare(&layout, &resampled_layout_) != 0) {
            // A file may change its samples midway; the few the old resampler held are let go.
            SwrContext* resampler = nullptr;
            int made = swr_alloc_set_opts2(&resampler, &encoder_->ch_layout, encoder_->sample_fmt,
                                           encoder_->sample_rate, &layout, AVSampleFormat(decoded->format),
                                           decoded->sample_rate, 0, nullptr);
            // Owned before the result is checked, so a resampler that fails to initialise is still
            // freed.
            resampler_.reset(resampler);
            if (made >= 0) made = swr_init(resampler);
            av_channel_layout_uninit(&resampled_layout_);
            // A plain copy that takes over the layout's memory, so it must not be released here as
            // well; the other branch, which keeps the old layout, does release it.
            resampled_layout_ = layout;
            resampled_from_ = AVSampleFormat(decoded->format);
            resampled_rate_ = decoded->sample_rate;
            if (made < 0) {
                resampler_.reset();
                return QStringLiteral("cannot resample the sound in %1: %2").arg(file_, libav::error_text(made));
            }
        } else {
            av_channel_layout_uninit(&layout);
        }
    }
    // Reached without a resampler when the sound ends before any frame was decoded.
    if (!resampler_) return std::nullopt;

    // An upper bound that counts the samples held back from earlier frames; the conversion may
    // give fewer, and only those go into the queue.
    const int room = swr_get_out_samples(resampler_.get(), decoded ? decoded->nb_samples : 0);
    if (room <= 0) return std::nullopt;
    // Releasing the frame also clears its fields, so the format, rate, count and layout are set
    // again before its buffer is allocated.
    av_frame_unref(resampled_.get());
    resampled_->format = encoder_->sample_fmt;
    resampled_->sample_rate = encoder_->sample_rate;
    resampled_->nb_samples = room;
    av_channel_layout_copy(&resampled_->ch_layout, &encoder_->ch_layout);
    if (const int allocated = av_frame_get_buffer(resampled_.get(), 0); allocated < 0)
        return libav::error_text(allocated);
    // The input goes through extended_data because planar sound with more than eight channels does
    // not fit in data. The output has two channels at most.
    const int converted = swr_convert(resampler_.get(), resampled_->data, room,
                                      decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr,
                                      decoded ? decoded->nb_samples : 0);
    if (converted < 0)
        return QStringLiteral("cannot resample the sound in %1: %2").arg(file_, libav::error_text(converted));
    if (av_audio_fifo_write(queue_.get(), reinterpret_cast<void**>(resampled_->data), converted) < converted)
        return QStringLiteral("out of memory");
    return std::nullopt;
}

std::optional<QString> SoundTrack::encode(int samples) {
    // A new frame each time, since the encoder may keep a reference to the one before.
    const libav::Frame frame(av_frame_alloc());
    if (!frame) return QStringLiteral("out of memory");
    frame->format = encoder_->sample_fmt;
    frame->sample_rate = encoder_->sample_rate;
    frame->nb_samples = samples;
    av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
    if (const int allocated = av_frame_get_buffer(frame.get(), 0); allocated < 0) return libav::error_text(allocated);
    // Both callers ask for no more than is queued, so the frame is filled completely.
    av_audio_fifo_read(queue_.get(), reinterpret_cast<void**>(frame->data), samples);
    // Counted in samples, as the encoder's time base is one sample: with 1024 to a frame, the
    // second starts at 1024.
    frame->pts = encoded_;
    encoded_ += samples;
    if (const int sent = avcodec_send_frame(encoder_.get(), frame.get()); sent < 0)
        return QStringLiteral("the AAC encoder failed: ") + libav::error_text(sent);
    return write_ready_packets();
}

std::optional<QString> SoundTrack::write_ready_packets() {
    for (;;) {
        const int received = avcodec_receive_packet(encoder_.get(), packet_.get());
        // The encoder may hold sound back, so a frame sent need not give a packet at once.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return std::nullopt;
        if (received < 0) return QStringLiteral("the AAC encoder failed: ") + libav::error_text(received);
        if (auto problem = libav::write_packet(output_, stream_, encoder_->time_base, packet_.get())) return problem;
    }
}

}  // namespace quadlift
