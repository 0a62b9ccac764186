#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include <opencv2/core/types.hpp>

#include "animatic/frame_rate.h"

namespace quadlift {

// One panel file held on screen.
struct AnimaticClip {
    QString file;      // the panel file, absolute
    QString name;      // the clip's name in an editor: the file's base name unless the user gave one
    std::int64_t hold = 48;  // frames at the animatic's rate
    cv::Size size;     // the panel file's pixels
    QString page;      // the page's file name
    int page_number = 0;  // which page of the storyboard (0 first)
};

// A sound under the pictures from their start.
struct AnimaticSound {
    QString file;  // absolute
    std::int64_t frames = 0;  // its length at the animatic's rate, to the nearest frame
};

// The panels in export order, each held for its time: the edit every writer
// translates into its own file.
struct Animatic {
    QString title;               // the sequence's name
    FrameRate rate = rate_24;
    cv::Size frame{1920, 1080};  // the picture the edit plays in
    std::vector<AnimaticClip> clips;
    std::optional<AnimaticSound> sound;
};

// The sum of the holds.
std::int64_t running_frames(const Animatic& animatic);

// Each clip's first frame on the timeline.
std::vector<std::int64_t> start_frames(const Animatic& animatic);

// Whether the clip begins a page (the first clip, or one of another page than the clip before).
bool starts_page(const Animatic& animatic, std::size_t clip);

// The frames of the sound that play under the pictures: none beyond their end.
std::int64_t sound_frames_used(const Animatic& animatic);

}  // namespace quadlift
