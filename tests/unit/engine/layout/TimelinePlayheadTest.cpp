/*
 * Steps a timeline by hand and checks which events fire, where the frame ends up and what the
 * tracks yield there. Most tests use one sample of 20 frames at 10 per second, so 0.1 s is one
 * frame. The playhead turns elapsed seconds into frames and reports events and range ends per
 * step, while sampling is a separate static function that needs no playhead.
 */
#include "engine/layout/LayoutParser.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/layout/TimelinePlayhead.h"

#include <gtest/gtest.h>

#include <climits>

using namespace eng;

namespace {

std::shared_ptr<const LayoutFile> sample() {
    auto r = LayoutParser::parse(R"({"root": {"type": "Node", "children": [{"type": "Sprite", "name": "s"}]},
      "timeline": {"duration": 20, "fps": 10,
        "animations": [{"name": "in", "start": 0, "end": 10}, {"name": "out", "start": 10, "end": 20}],
        "events": [{"frame": 0, "name": "begin"}, {"frame": 10, "name": "inEnd"}, {"frame": 20, "name": "outEnd"}],
        "tracks": [{"target": "s", "property": "position",
                    "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [100, 50], "ease": "step"},
                               {"frame": 20, "value": [0, 0]}]},
                   {"target": "s", "property": "visible",
                    "frames": [{"frame": 0, "value": true}, {"frame": 5, "value": false}]}]}})");
    // A parse failure is reported here, but the file is still returned to the caller.
    EXPECT_TRUE(r) << r.error;
    return r.file;
}

std::vector<std::string> names(const TimelinePlayhead::Step& s) {
    std::vector<std::string> out;
    for (const auto* e : s.events) out.push_back(e->name);
    return out;
}

}  // namespace

TEST(TimelinePlayhead, PlaysOnceFiringEventsAndStopsAtTheEnd) {
    auto file = sample();
    TimelinePlayhead p(*file->timeline);
    p.gotoFrameAndPlay(0, 10, false);
    // The event on the start frame belongs to the first step, which runs from 0 to 5.
    EXPECT_EQ(names(p.advance(0.5f)), (std::vector<std::string>{"begin"}));
    EXPECT_FLOAT_EQ(p.currentFrame(), 5);
    // Six more frames would lead to 11; the playhead stops at 10, fires the event there and
    // reports one end reached.
    auto end = p.advance(0.6f);
    EXPECT_EQ(names(end), (std::vector<std::string>{"inEnd"}));
    EXPECT_EQ(end.endsReached, 1);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FLOAT_EQ(p.currentFrame(), 10);
    // Once stopped, more time fires nothing, so the end event is not repeated.
    EXPECT_TRUE(p.advance(1).events.empty());
}

TEST(TimelinePlayhead, LoopWrapsAndPauseHolds) {
    auto file = sample();
    TimelinePlayhead p(*file->timeline);
    p.gotoFrameAndPlay(10, 20, true);
    auto s = p.advance(1.5f);  // 15 frames: reaches 20, wraps to 10, on to 15
    // Frame 10 is both the start and the place the loop wraps to, so its event fires twice.
    EXPECT_EQ(names(s), (std::vector<std::string>{"inEnd", "outEnd", "inEnd"}));
    EXPECT_EQ(s.endsReached, 1);
    EXPECT_FLOAT_EQ(p.currentFrame(), 15);
    p.pause();
    // Time passed while paused is lost: after resuming, 0.1 s leads from 15 to 16.
    p.advance(1);
    EXPECT_FLOAT_EQ(p.currentFrame(), 15);
    p.resume();
    p.advance(0.1f);
    EXPECT_FLOAT_EQ(p.currentFrame(), 16);
}

TEST(TimelinePlayhead, SamplesInterpolateHoldAndClamp) {
    auto file = sample();
    const auto& pos = file->timeline->tracks[0];
    const auto& vis = file->timeline->tracks[1];
    // Half way between the keys 0 and 100.
    EXPECT_FLOAT_EQ(TimelinePlayhead::sample(pos, 5).v[0], 50);
    EXPECT_FLOAT_EQ(TimelinePlayhead::sample(pos, 15).v[0], 100);  // "step" holds to the next key
    // Past the last key its value is held.
    EXPECT_FLOAT_EQ(TimelinePlayhead::sample(pos, 25).v[0], 0);
    // A boolean does not blend: it keeps the earlier key's value until frame 5 is reached exactly.
    EXPECT_TRUE(TimelinePlayhead::sample(vis, 4.9f).on);
    EXPECT_FALSE(TimelinePlayhead::sample(vis, 5).on);
}

// Timelines arrive by hot update: the last int frame is not exact as a float (it rounds up to
// 2^31), and a huge rate jumps straight to the end. Frames reported stay within the duration.
TEST(TimelinePlayhead, FramesAtTheLimitsOfAnIntStayInRange) {
    auto r = LayoutParser::parse(R"({"root": {"type": "Node"},
      "timeline": {"duration": 2147483647, "fps": 1e30, "events": [{"frame": 2147483647, "name": "last"}]}})");
    ASSERT_TRUE(r) << r.error;
    TimelinePlayhead p(*r.file->timeline);
    // Going through a float would give 2^31, one more than an int can hold, so both results are
    // checked against INT_MAX.
    p.gotoFrameAndPause(INT_MAX);
    EXPECT_EQ(p.startFrame(), INT_MAX);
    EXPECT_EQ(p.currentFrameIndex(), INT_MAX);

    auto player = TimelinePlayer::create(r.file);
    player->gotoFrameAndPlay(0, false);
    // At 1e30 frames per second this single step overshoots the duration by far, and the player
    // must stop on the last frame.
    player->step(1.0f / 60);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getCurrentFrame(), INT_MAX);
    player->gotoFrameAndPlay(0, true);  // looping: many passes in one step, still in range
    player->step(1.0f / 60);
    // The exact frame after so many passes is not defined here, so just the range is checked.
    EXPECT_GE(player->getCurrentFrame(), 0);
    EXPECT_LE(player->getCurrentFrame(), INT_MAX);
}
