#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <QString>

#include <opencv2/core.hpp>

#include "animatic/frame_rate.h"
#include "animatic/movie_h264_repeat.h"
#include "animatic/movie_libav.h"

namespace quadlift {

// The movie's pictures as H.264 at the animatic's rate, every frame there, so
// that any player shows the right panel at any time. The encoder codes each
// panel once, as an IDR picture; the rest of its hold are pictures of a few
// bytes that show it again, and a copy of the IDR picture every ten seconds
// so that a seek into a long hold does not have to start from its beginning.
// The work grows with the panels, not with the running time.
class PictureTrack {
public:
    // Adds the stream to the output, before its header is written.
    std::optional<QString> open(AVFormatContext* output, cv::Size frame, FrameRate rate);
    // The picture (BGR, the frame's size) on screen from frame `start` for `hold` frames.
    std::optional<QString> add(const cv::Mat& picture, std::int64_t start, std::int64_t hold);
    // Writes the pictures the encoder still holds.
    std::optional<QString> finish();
    // How far the pictures written so far reach, in frames from the start.
    std::int64_t written_frames() const { return written_frames_; }

private:
    std::optional<QString> write_ready_packets();
    // The coded panel, then its hold's other frames.
    std::optional<QString> write_hold(std::int64_t start, std::int64_t hold);

    AVFormatContext* output_ = nullptr;
    AVStream* stream_ = nullptr;
    libav::CodecContext encoder_;
    libav::Scaler to_yuv_;
    libav::Frame picture_;
    libav::Packet packet_, key_, held_;
    h264::SliceLayout layout_;
    std::int64_t key_interval_ = 240;  // frames
    std::map<std::int64_t, std::int64_t> holds_;  // by start, of the pictures sent and not yet written
    std::int64_t written_frames_ = 0;
};

}  // namespace quadlift
