#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quadlift::h264 {

// What a slice header must repeat of the stream's parameter sets.
struct SliceLayout {
    int pps_id = 0;
    int log2_max_frame_num = 4;
    bool deblocking_filter_control_present = false;
    std::uint32_t macroblocks = 0;
};

// The layout from the encoder's header (its SPS and PPS as Annex B); nothing
// when the stream is coded otherwise than the movie's encoder is told to:
// CAVLC, progressive, pictures in decoding order (picture order count type 2),
// unweighted, one slice group, reference pictures kept.
std::optional<SliceLayout> slice_layout(std::span<const std::uint8_t> header);

// Whether the encoded picture (Annex B) is an IDR picture: one that needs no
// picture before it.
bool is_idr_picture(std::span<const std::uint8_t> picture);

// A P picture, Annex B, of which every macroblock is skipped: the decoder
// shows the picture before it again, exactly, from a few bytes. It is the
// `after_idr`-th picture after an IDR picture (1 for the first), all of them
// reference pictures, as their numbering in the slice header must say.
std::vector<std::uint8_t> repeat_picture(const SliceLayout& layout, std::int64_t after_idr);

}  // namespace quadlift::h264
