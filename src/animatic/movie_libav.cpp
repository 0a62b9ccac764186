/*
 * Wraps the few FFmpeg calls for error texts, logging and handing over packets.
 */
#include "animatic/movie_libav.h"

namespace quadlift::libav {

QString error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

void quiet_log() { av_log_set_level(AV_LOG_QUIET); }

std::optional<QString> write_packet(AVFormatContext* output, AVStream* stream, AVRational packet_time_base,
                                    AVPacket* packet) {
    // The muxer may change the stream's time base when it writes the header, so it is read afresh
    // for each packet.
    av_packet_rescale_ts(packet, packet_time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (const int written = av_interleaved_write_frame(output, packet); written < 0) return error_text(written);
    return std::nullopt;
}

}  // namespace quadlift::libav
