/*
 * Codes each panel once with libx264 and fills the rest of its hold with ready-made pictures that
 * repeat it. open() prepares the encoder, the stream and the colour conversion; add() sends a
 * picture and notes its hold in holds_ under its start frame. write_ready_packets() matches each
 * coded packet to its hold by timestamp, and write_hold() then writes one packet for each frame.
 * finish() drains the encoder, so it comes after the last add().
 */
#include "animatic/movie_picture_track.h"

#include <algorithm>

extern "C" {
#include <libavutil/opt.h>
}

namespace quadlift {

namespace {

void configure_x264(AVCodecContext* encoder, cv::Size frame, FrameRate rate) {
    encoder->width = frame.width;
    encoder->height = frame.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The rate turned over, so that one tick is one frame and timestamps are plain frame numbers:
    // at 30000/1001 a tick lasts 1001/30000 of a second.
    encoder->time_base = {int(rate.denominator), int(rate.numerator)};
    encoder->framerate = {int(rate.numerator), int(rate.denominator)};
    // Tagged, or players guess the colours from the picture's size.
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    // The parameter sets apart from the pictures: the held pictures are written to match them.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(encoder->priv_data, "tune", "stillimage", 0);
    av_opt_set(encoder->priv_data, "crf", "20", 0);
    // Every panel an IDR picture, in the order given, that the held pictures
    // refer to; coded in CAVLC, in which they are written; looking ahead is
    // no use when every picture is a key picture.
    encoder->max_b_frames = 0;
    av_opt_set(encoder->priv_data, "forced-idr", "1", 0);
    av_opt_set(encoder->priv_data, "x264-params", "cabac=0:weightp=0:rc-lookahead=0:mbtree=0", 0);
}

}  // namespace

std::optional<QString> PictureTrack::open(AVFormatContext* output, cv::Size frame, FrameRate rate) {
    output_ = output;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return QStringLiteral("this FFmpeg has no H.264 encoder (libx264)");
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_) return QStringLiteral("out of memory");
    configure_x264(encoder_.get(), frame, rate);
    if (const int opened = avcodec_open2(encoder_.get(), codec, nullptr); opened < 0)
        return QStringLiteral("cannot start the H.264 encoder for %1x%2: %3")
            .arg(frame.width)
            .arg(frame.height)
            .arg(libav::error_text(opened));

    // The extradata holds the parameter sets only because the global header flag was set before
    // the encoder was opened. The repeated pictures must agree with them, so an encoder whose
    // layout cannot be read is refused here, before any picture is sent.
    const auto layout = h264::slice_layout({encoder_->extradata, std::size_t(std::max(0, encoder_->extradata_size))});
    if (!layout) return QStringLiteral("the H.264 encoder coded its pictures in a way they cannot be held");
    layout_ = *layout;
    // Counted in frames: a timebase of 24 gives 240.
    key_interval_ = 10 * rate.timebase();

    stream_ = avformat_new_stream(output, nullptr);
    if (!stream_) return QStringLiteral("out of memory");
    stream_->time_base = encoder_->time_base;
    if (const int copied = avcodec_parameters_from_context(stream_->codecpar, encoder_.get()); copied < 0)
        return libav::error_text(copied);

    // The size is the same on both sides; only the pixel format and the colours change.
    to_yuv_.reset(sws_getContext(frame.width, frame.height, AV_PIX_FMT_BGR24, frame.width, frame.height,
                                 AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!to_yuv_) return QStringLiteral("cannot convert pictures to YUV");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 is full range for the BGR side and the 0 is limited range for the YUV side, matching
    // the range and BT.709 tags given to the encoder. Brightness stays at 0, and 1 << 16 is 1.0 in
    // fixed point for contrast and saturation.
    sws_setColorspaceDetails(to_yuv_.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    picture_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    key_.reset(av_packet_alloc());
    held_.reset(av_packet_alloc());
    if (!picture_ || !packet_ || !key_ || !held_) return QStringLiteral("out of memory");
    picture_->format = encoder_->pix_fmt;
    picture_->width = frame.width;
    picture_->height = frame.height;
    picture_->color_range = encoder_->color_range;
    picture_->colorspace = encoder_->colorspace;
    picture_->color_primaries = encoder_->color_primaries;
    picture_->color_trc = encoder_->color_trc;
    if (const int allocated = av_frame_get_buffer(picture_.get(), 0); allocated < 0)
        return libav::error_text(allocated);
    return std::nullopt;
}

std::optional<QString> PictureTrack::add(const cv::Mat& picture, std::int64_t start, std::int64_t hold) {
    // The encoder may still hold the last picture's pixels.
    if (const int writable = av_frame_make_writable(picture_.get()); writable < 0) return libav::error_text(writable);
    // The step is the row's length in bytes, padding included, so a picture whose rows are not
    // packed together is read correctly.
    const uint8_t* rows[] = {picture.data};
    const int strides[] = {int(picture.step)};
    sws_scale(to_yuv_.get(), rows, strides, 0, picture.rows, picture_->data, picture_->linesize);
    picture_->pts = start;
    // Asks for a key picture; the forced-idr option makes it an IDR picture, which
    // write_ready_packets() insists on.
    picture_->pict_type = AV_PICTURE_TYPE_I;
    // Noted before sending, since the packet may be ready at once. Start frames must differ
    // between pictures: a repeated one would replace a hold still waiting.
    holds_[start] = hold;
    if (const int sent = avcodec_send_frame(encoder_.get(), picture_.get()); sent < 0)
        return QStringLiteral("the H.264 encoder failed: ") + libav::error_text(sent);
    return write_ready_packets();
}

std::optional<QString> PictureTrack::finish() {
    if (const int sent = avcodec_send_frame(encoder_.get(), nullptr); sent < 0)
        return QStringLiteral("the H.264 encoder failed: ") + libav::error_text(sent);
    return write_ready_packets();
}

std::optional<QString> PictureTrack::write_ready_packets() {
    for (;;) {
        const int received = avcodec_receive_packet(encoder_.get(), packet_.get());
        // Either the encoder wants another picture or it is fully drained; neither is a failure. A
        // panel still inside it is written by a later add() or by finish().
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return std::nullopt;
        if (received < 0) return QStringLiteral("the H.264 encoder failed: ") + libav::error_text(received);
        const auto hold = holds_.find(packet_->pts);
        if (hold == holds_.end()) return QStringLiteral("the H.264 encoder returned a picture it was not given");
        if (!h264::is_idr_picture({packet_->data, std::size_t(packet_->size)}))
            return QStringLiteral("the H.264 encoder did not code a panel as an IDR picture");
        // Moving needs an empty destination, so the last panel is released first. key_ then keeps
        // this one for the whole hold, and packet_ is free for the next receive.
        av_packet_unref(key_.get());
        av_packet_move_ref(key_.get(), packet_.get());
        // Copied out of the map, so erasing the entry leaves both values usable.
        const auto [start, frames] = *hold;
        holds_.erase(hold);
        if (auto problem = write_hold(start, frames)) return problem;
    }
}

std::optional<QString> PictureTrack::write_hold(std::int64_t start, std::int64_t hold) {
    for (std::int64_t frame = 0; frame < hold; ++frame) {
        // The distance from the latest IDR copy, which the repeated picture needs to know. With an
        // interval of 240 and a hold of 500, frames 0, 240 and 480 are copies of the panel, and
        // frame 241 is a repeat at distance 1.
        const std::int64_t after_key = frame % key_interval_;
        if (after_key == 0) {
            if (const int copied = av_packet_ref(held_.get(), key_.get()); copied < 0)
                return libav::error_text(copied);
        } else {
            const std::vector<std::uint8_t> repeat = h264::repeat_picture(layout_, after_key);
            if (const int made = av_new_packet(held_.get(), int(repeat.size())); made < 0)
                return libav::error_text(made);
            std::copy(repeat.begin(), repeat.end(), held_->data);
        }
        // Without B pictures the decoding order is the showing order, so one number serves for
        // both.
        held_->pts = held_->dts = start + frame;
        // One frame each, the last one included: the container takes the
        // movie's end from the last packet's duration.
        held_->duration = 1;
        // held_ must come back empty from this call, as the next round fills it without releasing
        // it.
        if (auto problem = libav::write_packet(output_, stream_, encoder_->time_base, held_.get())) return problem;
    }
    written_frames_ = start + hold;
    return std::nullopt;
}

}  // namespace quadlift
