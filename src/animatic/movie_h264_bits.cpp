/*
 * Takes H.264 byte streams apart and puts them together, down to single bits. Reading goes from
 * nal_units through unescaped to BitReader; writing goes from BitWriter to annex_b_nal, which adds
 * the header and the escapes. Bits run from the highest of each byte to the lowest on both sides.
 */
#include "animatic/movie_h264_bits.h"

#include <bit>

namespace quadlift::h264 {

// The units are views into `stream`, which must outlive them. In 00 00 00 01 67 00 00 01 68 the
// start codes are found at 1 and 5, which gives the units 67 and 68. Bytes before the first start
// code are passed over.
std::vector<std::span<const std::uint8_t>> nal_units(std::span<const std::uint8_t> stream) {
    std::vector<std::span<const std::uint8_t>> units;
    std::size_t begin = 0;
    bool in_unit = false;
    for (std::size_t i = 0; i + 2 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
        if (in_unit) {
            std::size_t end = i;
            while (end > begin && stream[end - 1] == 0) --end;  // a four-byte start code's first zero
            units.push_back(stream.subspan(begin, end - begin));
        }
        begin = i + 3;
        in_unit = true;
        i += 2;
    }
    if (in_unit && begin < stream.size()) units.push_back(stream.subspan(begin));
    return units;
}

std::vector<std::uint8_t> unescaped(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(payload.size());
    int zeros = 0;
    for (const std::uint8_t byte : payload) {
        // Drops the 3 of 00 00 03 and counts zeros afresh, so 00 00 03 01 becomes 00 00 01.
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        bytes.push_back(byte);
    }
    return bytes;
}

std::uint32_t BitReader::bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++at_) {
        value <<= 1;
        if (at_ / 8 >= bytes_.size()) {
            overrun_ = true;
            continue;
        }
        value |= (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u;
    }
    return value;
}

// Counts zeros up to the first 1, then reads as many bits again: 00101 has two zeros, so it is 3 +
// 1 = 4. More than 31 zeros count as an overrun, which also ends the loop on spent input.
std::uint32_t BitReader::ue() {
    int zeros = 0;
    while (!flag()) {
        if (overrun_ || ++zeros > 31) {
            overrun_ = true;
            return 0;
        }
    }
    return ((1u << zeros) - 1) + bits(zeros);
}

// Odd codes are positive and even ones negative or zero: 1, 2, 3, 4 give 1, -1, 2, -2.
std::int32_t BitReader::se() {
    const std::uint32_t code = ue();
    return code % 2 ? std::int32_t((code + 1) / 2) : -std::int32_t(code / 2);
}

void BitWriter::bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (used_ == 8) {
            bytes_.push_back(0);
            used_ = 0;
        }
        bytes_.back() |= std::uint8_t(((value >> i) & 1u) << (7 - used_));
        ++used_;
    }
}

void BitWriter::ue(std::uint32_t value) {
    // In 64 bits, so that the largest value plus one does not wrap to zero. A value of 4 gives
    // 101, written after two zeros.
    const std::uint64_t code = std::uint64_t(value) + 1;
    const int length = std::bit_width(code);
    bits(0, length - 1);
    for (int i = length - 1; i >= 0; --i) bits(std::uint32_t((code >> i) & 1u), 1);
}

void BitWriter::se(std::int32_t value) {
    ue(value > 0 ? std::uint32_t(2 * std::int64_t(value) - 1) : std::uint32_t(-2 * std::int64_t(value)));
}

void BitWriter::trailing_bits() {
    bits(1, 1);
    // Counts the last byte as full: its unwritten bits are zero already, and a later write starts
    // a new byte.
    used_ = 8;
}

std::vector<std::uint8_t> annex_b_nal(int ref_idc, int type, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> nal{0, 0, 0, 1, std::uint8_t((ref_idc << 5) | type)};
    int zeros = 0;
    for (const std::uint8_t byte : payload) {
        // A byte of 0 to 3 after two zeros could be taken for a start code or an escape, so a 3
        // goes in before it: 00 00 01 becomes 00 00 03 01.
        if (zeros >= 2 && byte <= 3) {
            nal.push_back(3);
            zeros = 0;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        nal.push_back(byte);
    }
    return nal;
}

}  // namespace quadlift::h264
