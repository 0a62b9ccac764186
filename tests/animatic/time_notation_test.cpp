/*
 * Checks how holds are typed, shown and carried between frame rates. A table of typed texts goes
 * through parse_hold, the texts shown for frame counts are compared and read back, and conversions
 * are checked against counts worked out by hand. The rates of 1000/1001 matter throughout: their
 * timebase is a whole number, while their real speed is slightly slower.
 */
#include <gtest/gtest.h>

#include "animatic/frame_rate.h"
#include "animatic/hold_notation.h"

namespace quadlift {
namespace {

constexpr FrameRate fps_23_976{24000, 1001};
constexpr FrameRate fps_25{25, 1};
constexpr FrameRate fps_29_97{30000, 1001};

struct Typed {
    const char* text;
    FrameRate rate;
    std::int64_t frames;  // 0: refused
};

TEST(HoldNotation, ReadsTheSheetsFormsAndRefusesTheRest) {
    // With a plus sign the seconds are multiplied by the timebase, so "3+12" is 3 * 24 + 12 = 84
    // at 24 and 3 * 25 + 12 = 87 at 25. Decimal seconds are real time, multiplied by the exact
    // rate and rounded to the nearest frame.
    const Typed cases[] = {
        {"3+12", rate_24, 84},
        {"3+12", fps_25, 87},
        {" 3+05 ", rate_24, 77},
        {"0+01", rate_24, 1},
        {"2.5", rate_24, 60},
        {"2.5s", fps_23_976, 60},   // 59.94 frames of real time
        {"2.5s", fps_29_97, 75},    // 74.925
        {".5", fps_25, 13},         // 12.5, half up
        {"2", rate_24, 48},
        {"60f", rate_24, 60},
        {"00:00:02:12", rate_24, 60},
        {"00:01:00:00", fps_23_976, 1440},  // timecode counts the timebase
        {"600+00", rate_24, 14400},        // ten minutes
        {"0+00", rate_24, 0},
        {"0f", rate_24, 0},
        {"0.01", rate_24, 0},   // below half a frame
        {"-1", rate_24, 0},
        {"3+24", rate_24, 0},   // the frames reach the timebase
        {"3+24", fps_25, 99},
        {"00:00:02:24", rate_24, 0},
        {"00:00:60:00", rate_24, 0},
        {"00:00:02;12", rate_24, 0},  // drop-frame timecode
        {"600+01", rate_24, 0},
        {"1e9", rate_24, 0},
        {"99999999999999999999", rate_24, 0},
        {"", rate_24, 0},
        {"   ", rate_24, 0},
        {"abc", rate_24, 0},
        {"2.5.1", rate_24, 0},
        {"3+", rate_24, 0},
        {"+12", rate_24, 0},
        {"3+123", fps_25, 0},
        {"f", rate_24, 0},
        {"s", rate_24, 0},
        {".", rate_24, 0},
    };
    for (const Typed& typed : cases) {
        // Names the text and rate in a failure, since all cases share the same assertions.
        SCOPED_TRACE(std::string(typed.text) + " at " + frame_rate_text(typed.rate));
        const HoldRead read = parse_hold(typed.text, typed.rate);
        // Zero can stand for a refusal because an accepted hold has at least one frame. A refusal
        // must also give a reason.
        if (typed.frames == 0) {
            EXPECT_FALSE(read.frames);
            EXPECT_FALSE(read.problem.empty());
        } else {
            // Stops here on a refusal, because the next line dereferences the optional.
            ASSERT_TRUE(read.frames) << read.problem;
            EXPECT_EQ(*read.frames, typed.frames);
        }
    }
}

TEST(HoldNotation, ARefusedTextIsToldWithTheFormsThatAreAccepted) {
    EXPECT_NE(parse_hold("abc", rate_24).problem.find("3+12 (seconds+frames), 2.5 or 2.5s (seconds), 60f"),
              std::string::npos);
    // The limit named in the message is the timebase of the given rate.
    EXPECT_NE(parse_hold("3+24", rate_24).problem.find("below 24"), std::string::npos);
    EXPECT_NE(parse_hold("0+00", rate_24).problem.find("at least 1 frame"), std::string::npos);
    // The minutes form that running_time_text shows is not accepted as a hold.
    EXPECT_NE(parse_hold("11:00+00", rate_24).problem.find("is not a hold"), std::string::npos);
}

TEST(HoldNotation, ShowsSecondsAndFramesInTheTimebase) {
    EXPECT_EQ(hold_text(48, rate_24), "2+00");
    EXPECT_EQ(hold_text(84, rate_24), "3+12");
    EXPECT_EQ(hold_text(1, fps_25), "0+01");
    EXPECT_EQ(hold_text(60, fps_23_976), "2+12");
    // 4908 frames are 204 seconds of 24 frames and 12 over, and 204 seconds are 3:24.
    EXPECT_EQ(running_time_text(4908, rate_24), "3:24+12");
    EXPECT_EQ(running_time_text(11520, rate_24), "8:00+00");
    EXPECT_EQ(running_time_text(0, fps_29_97), "0:00+00");
    EXPECT_EQ(hold_spoken(60, rate_24), "2 seconds 12 frames");
    EXPECT_EQ(hold_spoken(25, rate_24), "1 second 1 frame");
    EXPECT_EQ(hold_spoken(24, rate_24), "1 second");
    EXPECT_EQ(hold_spoken(2, rate_24), "2 frames");
    // Every hold shown reads back as itself.
    for (const FrameRate& rate : frame_rates)
        for (std::int64_t frames : {std::int64_t(1), std::int64_t(23), std::int64_t(48), longest_hold(rate)})
            EXPECT_EQ(parse_hold(hold_text(frames, rate), rate).frames, frames);
}

TEST(FrameRates, ReadTheirTextAndKeepTimeWhenHoldsMoveBetweenThem) {
    for (const FrameRate& rate : frame_rates) EXPECT_EQ(parse_frame_rate(frame_rate_text(rate)), rate);
    EXPECT_EQ(parse_frame_rate("23.98"), fps_23_976);
    // Only the exact names are read: "24.0" and "29.970" are refused although their values equal
    // known rates.
    for (const char* text : {"23", "24.0", "", "60", "29.970", "30000/1001"}) EXPECT_FALSE(parse_frame_rate(text));
    EXPECT_TRUE(fps_23_976.ntsc());
    EXPECT_EQ(fps_29_97.timebase(), 30);

    // Two seconds stay two seconds: 48 / 24 * 25 = 50.
    EXPECT_EQ(hold_at_rate(48, rate_24, fps_25), 50);
    EXPECT_EQ(hold_at_rate(60, rate_24, fps_25), 63);  // 62.5 rounds up
    EXPECT_EQ(hold_at_rate(1, fps_29_97, rate_24), 1);  // never below a frame
    // The longest hold at 24 is 600 seconds, or 14400 frames; 600 * 30000 / 1001 is 17982.02,
    // rounded to 17982.
    EXPECT_EQ(hold_at_rate(longest_hold(rate_24), rate_24, fps_29_97), 17982);
    EXPECT_EQ(hold_at_rate(longest_hold(fps_25), fps_25, rate_24), longest_hold(rate_24));
    // 2400 frames at 23.976 last 100.1 seconds, which is 2402.4 frames at 24.
    EXPECT_EQ(hold_at_rate(2400, fps_23_976, rate_24), 2402);
    // 24 * 1001 / 24000 is 1.001 seconds, where a rate of exactly 24 would give 1000000
    // microseconds.
    EXPECT_EQ(frames_to_microseconds(24, fps_23_976), 1001000);
    EXPECT_EQ(frames_to_microseconds(1, rate_24), 41667);
}

}  // namespace
}  // namespace quadlift
