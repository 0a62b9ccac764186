#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quadlift::h264 {

// The NAL units of an Annex B byte stream (start codes dropped), each as written.
std::vector<std::span<const std::uint8_t>> nal_units(std::span<const std::uint8_t> stream);

// A NAL unit's payload without the bytes that keep start codes out of it.
std::vector<std::uint8_t> unescaped(std::span<const std::uint8_t> payload);

// Reads the bits of a parameter set, Exp-Golomb codes included. Reading past
// the end gives zeros and marks the reader as overrun.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t bits(int count);
    bool flag() { return bits(1) != 0; }
    std::uint32_t ue();
    std::int32_t se();
    bool overrun() const { return overrun_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;  // in bits
    bool overrun_ = false;
};

// Writes the bits of a slice, Exp-Golomb codes included.
class BitWriter {
public:
    void bits(std::uint32_t value, int count);
    void flag(bool value) { bits(value ? 1 : 0, 1); }
    void ue(std::uint32_t value);
    void se(std::int32_t value);
    // The stop bit and the zeros that end the payload on a byte.
    void trailing_bits();
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 8;  // bits used in the last byte
};

// The NAL unit as Annex B bytes: a start code, the header, and the payload
// with the escapes that keep start codes out of it.
std::vector<std::uint8_t> annex_b_nal(int ref_idc, int type, const std::vector<std::uint8_t>& payload);

}  // namespace quadlift::h264
