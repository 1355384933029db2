// Input as the game reads it each frame: pointer edges, keys pressed this frame, key names.
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

using rb::Key;

// Plays one frame of state per poll.
struct Script final : rb::InputSource {
    std::vector<rb::InputFrame> frames;
    std::size_t next = 0;
    void Poll(rb::InputFrame& f, double) override {
        // When the script runs out, the frame passed in is left as it was.
        if (next < frames.size()) f = frames[next++];
    }
};

// Builds one polled state. The position is the same in each, so the tests vary only the pointer
// button and the keys.
rb::InputFrame Held(bool held, std::vector<Key> pressed = {}) {
    rb::InputFrame f;
    f.pointerHeld = held;
    f.pointerPosition = {10, 20};
    f.keysPressed = std::move(pressed);
    return f;
}

TEST(CoreInput, PointerEdgesAndKeysLastOneFrame) {
    struct Expect {
        bool held, down, up, space;
    };
    auto script = std::make_unique<Script>();
    // The pointer is pressed in frame 1, held in frame 2 and released in frame 3; Space is
    // reported in frame 1 alone.
    script->frames = {Held(false), Held(true, {Key::Space}), Held(true), Held(false), Held(false)};
    // Each row is what the game reads after that frame. Down is true only in row 1, where held
    // turns from false to true, and up only in row 3, where it turns back.
    const Expect expected[] = {
        {false, false, false, false}, {true, true, false, true},    {true, false, false, false},
        {false, false, true, false},  {false, false, false, false},
    };
    rb::World world;
    world.input().SetSource(std::move(script));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The poll happens inside Frame, so the reads must come after it.
        world.Frame(1.0 / 60);
        const rb::Input& in = world.input();
        EXPECT_EQ(in.GetPointerHeld(), expected[i].held) << "frame " << i;
        EXPECT_EQ(in.GetPointerDown(), expected[i].down) << "frame " << i;
        EXPECT_EQ(in.GetPointerUp(), expected[i].up) << "frame " << i;
        EXPECT_EQ(in.GetKeyDown(Key::Space), expected[i].space) << "frame " << i;
    }
    EXPECT_EQ(world.input().pointerPosition(), (rb::Vector2{10, 20}));
}

TEST(CoreInput, KeyNamesRoundTrip) {
    // Count ends the loop and also serves below as the answer for an unknown name, so it must stay
    // the last enumerator.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(rb::KeyFromName(rb::KeyName(static_cast<Key>(k))), static_cast<Key>(k));
    EXPECT_EQ(rb::KeyFromName("NoSuchKey"), Key::Count);
    EXPECT_EQ(rb::KeyFromName("space"), Key::Count) << "names are exact";
}

}  // namespace
