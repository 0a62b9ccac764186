/*
 * Opens a sound file through FFmpeg, picks its best audio stream and hands out decoded frames one
 * at a time. open() must succeed before next(), which feeds packets to the decoder until a frame
 * comes out and drains it once the file can give no more. probe_sound() takes the same path for a
 * single frame, then asks for the stated length.
 */
#include "animatic/movie_sound_reader.h"

#include <QFile>

#include "animatic/movie.h"

namespace quadlift {

std::optional<QString> SoundReader::open(const QString& file) {
    // Named as a file, so that no name is taken for another protocol, nor a
    // playlist inside it followed to one.
    const QByteArray url = "file:" + QFile::encodeName(file);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, url.constData(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the opening worked.
    av_dict_free(&options);
    if (opened < 0) return QStringLiteral("cannot open %1: %2").arg(file, libav::error_text(opened));
    input_.reset(format);
    // Reads some way into the file for parameters the header does not give.
    if (const int found = avformat_find_stream_info(format, nullptr); found < 0)
        return QStringLiteral("cannot read %1: %2").arg(file, libav::error_text(found));

    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) return QStringLiteral("no sound in %1").arg(file);
    // Sound is there, but FFmpeg has no decoder for it.
    if (stream_ < 0 || !codec) return QStringLiteral("cannot decode the sound in %1").arg(file);
    decoder_.reset(avcodec_alloc_context3(codec));
    packet_.reset(av_packet_alloc());
    if (!decoder_ || !packet_) return QStringLiteral("out of memory");
    if (const int copied = avcodec_parameters_to_context(decoder_.get(), format->streams[stream_]->codecpar);
        copied < 0)
        return QStringLiteral("cannot decode the sound in %1: %2").arg(file, libav::error_text(copied));
    if (const int started = avcodec_open2(decoder_.get(), codec, nullptr); started < 0)
        return QStringLiteral("cannot decode the sound in %1: %2").arg(file, libav::error_text(started));
    return std::nullopt;
}

bool SoundReader::next(AVFrame* frame) {
    for (;;) {
        const int received = avcodec_receive_frame(decoder_.get(), frame);
        if (received == 0) return true;
        // Once draining, no further packet can help, so any error ends the sound instead of
        // looping for ever.
        if (received == AVERROR_EOF || draining_) return false;
        // Wanting more, or passing over a damaged packet: reading on always reaches the end.
        if (av_read_frame(input_.get(), packet_.get()) < 0) {
            // The empty packet makes the decoder give up the frames it still holds, which the next
            // rounds return.
            draining_ = true;
            avcodec_send_packet(decoder_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
    }
}

std::optional<std::int64_t> SoundReader::microseconds() const {
    // The container's duration is already in microseconds, FFmpeg's own time base.
    if (input_->duration != AV_NOPTS_VALUE && input_->duration > 0) return input_->duration;
    const AVStream* stream = input_->streams[stream_];
    // The stream counts in its own ticks: 441000 ticks of 1/44100 second become 10000000
    // microseconds.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
    return std::nullopt;
}

SoundProbe probe_sound(const QString& path) {
    libav::quiet_log();
    SoundReader reader;
    if (auto problem = reader.open(path)) return {std::nullopt, *problem};
    const libav::Frame first(av_frame_alloc());
    if (!first) return {std::nullopt, QStringLiteral("out of memory")};
    // A header can state a length for sound that does not decode, so one frame has to come out
    // first.
    if (!reader.next(first.get())) return {std::nullopt, QStringLiteral("cannot decode the sound in %1").arg(path)};
    if (const auto length = reader.microseconds()) return {length, {}};
    return {std::nullopt, QStringLiteral("cannot tell how long %1 plays").arg(path)};
}

}  // namespace quadlift
