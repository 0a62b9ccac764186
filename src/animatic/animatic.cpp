/*
 * Lays the clips end to end from frame 0, so a clip starts at the sum of the holds before it.
 */
#include "animatic/animatic.h"

#include <algorithm>

namespace quadlift {

std::int64_t running_frames(const Animatic& animatic) {
    std::int64_t total = 0;
    for (const AnimaticClip& clip : animatic.clips) total += clip.hold;
    return total;
}

std::vector<std::int64_t> start_frames(const Animatic& animatic) {
    std::vector<std::int64_t> starts;
    starts.reserve(animatic.clips.size());
    std::int64_t at = 0;
    for (const AnimaticClip& clip : animatic.clips) {
        starts.push_back(at);
        at += clip.hold;
    }
    return starts;
}

// Clip 0 is tested first, since clip - 1 would wrap round for it.
bool starts_page(const Animatic& animatic, std::size_t clip) {
    return clip == 0 || animatic.clips[clip].page_number != animatic.clips[clip - 1].page_number;
}

std::int64_t sound_frames_used(const Animatic& animatic) {
    if (!animatic.sound) return 0;
    // With 480 frames of pictures, a sound of 500 gives 480 and one of 300 gives 300.
    return std::min(animatic.sound->frames, running_frames(animatic));
}

}  // namespace quadlift
