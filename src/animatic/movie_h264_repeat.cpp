#include "animatic/movie_h264_repeat.h"

#include "animatic/movie_h264_bits.h"

namespace quadlift::h264 {

namespace {

enum NalType { non_idr_slice = 1, idr_slice = 5, sps_type = 7, pps_type = 8 };

int nal_type(std::span<const std::uint8_t> nal) { return nal.empty() ? 0 : nal[0] & 0x1f; }

void skip_scaling_list(BitReader& reader, int size) {
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) next = (last + reader.se() + 256) % 256;
        if (next != 0) last = next;
    }
}

struct Sps {
    int id = 0;
    int chroma_format_idc = 1;
    int log2_max_frame_num = 4;
    int pic_order_cnt_type = 0;
    std::uint32_t max_num_ref_frames = 0;
    std::uint32_t width_in_mbs = 0, height_in_mbs = 0;
    bool frame_mbs_only = true;
    bool separate_colour_plane = false;
};

std::optional<Sps> read_sps(std::span<const std::uint8_t> nal) {
    const std::vector<std::uint8_t> rbsp = unescaped(nal.subspan(1));
    BitReader reader(rbsp);
    Sps sps;
    const std::uint32_t profile_idc = reader.bits(8);
    reader.bits(16);  // constraint flags and level
    sps.id = int(reader.ue());
    switch (profile_idc) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128: case 138: case 139:
    case 134: case 135:
        sps.chroma_format_idc = int(reader.ue());
        if (sps.chroma_format_idc == 3) sps.separate_colour_plane = reader.flag();
        reader.ue();  // bit depths
        reader.ue();
        reader.flag();  // lossless bypass
        if (reader.flag())
            for (int i = 0; i < (sps.chroma_format_idc != 3 ? 8 : 12); ++i)
                if (reader.flag()) skip_scaling_list(reader, i < 6 ? 16 : 64);
        break;
    default:
        break;
    }
    sps.log2_max_frame_num = int(reader.ue()) + 4;
    // Type 2 counts pictures by their frame_num, with nothing of its own in the slice header.
    sps.pic_order_cnt_type = int(reader.ue());
    if (sps.pic_order_cnt_type != 2) return std::nullopt;
    sps.max_num_ref_frames = reader.ue();
    reader.flag();  // gaps in frame numbers
    sps.width_in_mbs = reader.ue() + 1;
    sps.height_in_mbs = reader.ue() + 1;
    sps.frame_mbs_only = reader.flag();
    if (reader.overrun()) return std::nullopt;
    return sps;
}

}  // namespace

std::optional<SliceLayout> slice_layout(std::span<const std::uint8_t> header) {
    std::optional<Sps> sps;
    std::optional<SliceLayout> layout;
    for (const auto nal : nal_units(header)) {
        if (nal_type(nal) == sps_type) {
            sps = read_sps(nal);
            if (!sps) return std::nullopt;
        } else if (nal_type(nal) == pps_type && sps) {
            const std::vector<std::uint8_t> rbsp = unescaped(nal.subspan(1));
            BitReader reader(rbsp);
            SliceLayout read;
            read.pps_id = int(reader.ue());
            if (int(reader.ue()) != sps->id) return std::nullopt;
            const bool cabac = reader.flag();
            reader.flag();  // bottom field order, for fields only
            const std::uint32_t slice_groups = reader.ue() + 1;
            reader.ue();  // reference counts by default
            reader.ue();
            const bool weighted = reader.flag();
            reader.bits(2);  // weighted bi-prediction
            reader.se();     // quantisers
            reader.se();
            reader.se();
            read.deblocking_filter_control_present = reader.flag();
            reader.flag();  // constrained intra prediction
            const bool redundant_pictures = reader.flag();
            if (reader.overrun() || cabac || slice_groups != 1 || weighted || redundant_pictures ||
                !sps->frame_mbs_only || sps->separate_colour_plane || sps->max_num_ref_frames < 1)
                return std::nullopt;
            read.log2_max_frame_num = sps->log2_max_frame_num;
            read.macroblocks = sps->width_in_mbs * sps->height_in_mbs;
            layout = read;
        }
    }
    return layout;
}

bool is_idr_picture(std::span<const std::uint8_t> picture) {
    for (const auto nal : nal_units(picture))
        if (nal_type(nal) == idr_slice) return true;
    return false;
}

std::vector<std::uint8_t> repeat_picture(const SliceLayout& layout, std::int64_t after_idr) {
    BitWriter slice;
    slice.ue(0);  // first macroblock
    slice.ue(5);  // P, as every slice of the picture
    slice.ue(std::uint32_t(layout.pps_id));
    // The IDR picture is frame 0; each reference picture after it counts one
    // more, which also orders them for display.
    slice.bits(std::uint32_t(after_idr % (std::int64_t(1) << layout.log2_max_frame_num)), layout.log2_max_frame_num);
    slice.flag(true);  // one reference picture: the one before
    slice.ue(0);
    slice.flag(false);  // reference list as it is
    slice.flag(false);  // references marked by the sliding window
    slice.se(0);        // quantiser as the picture set says: unused, nothing is coded
    if (layout.deblocking_filter_control_present) slice.ue(1);  // nothing to smooth
    slice.ue(layout.macroblocks);  // all of them skipped
    slice.trailing_bits();
    return annex_b_nal(2, non_idr_slice, slice.bytes());
}

}  // namespace quadlift::h264
