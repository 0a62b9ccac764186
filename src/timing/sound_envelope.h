#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <QString>

namespace quadlift {

// How loud a sound is over its length, kept coarse enough to hold a long
// sound in little memory and fine enough for any width of the time bar:
// the lowest and highest sample of each short stretch, all channels mixed.
struct SoundEnvelope {
    static constexpr int stretches_per_second = 200;
    std::vector<float> low, high;  // from -1 to 1, one pair per stretch
    bool empty() const { return high.empty(); }
};

struct SoundEnvelopeRead {
    SoundEnvelope envelope;
    QString problem;  // why the file gave no sound, when it gave none
};

// Decodes the whole file once; `stop` is looked at between decoded blocks.
SoundEnvelopeRead read_sound_envelope(const QString& path, const std::atomic<bool>* stop = nullptr);

// One pixel column of the waveform.
struct WaveColumn {
    float low = 0, high = 0;
    bool operator==(const WaveColumn&) const = default;
};

// The envelope over `seconds` drawn in `columns` columns: silence where the
// sound has ended.
std::vector<WaveColumn> wave_columns(const SoundEnvelope& envelope, double seconds, int columns);

}  // namespace quadlift
