// Input as the game reads it each frame: pointer edges, keys pressed this frame, key names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/InputScript.h"
#include "engine/core/World.h"

namespace {

using rb::Key;

// Plays one frame of state per poll.
struct Script final : rb::InputSource {
    std::vector<rb::InputFrame> frames;
    std::size_t next = 0;
    // Once the frames are used up, the frame passed in is left as it was.
    void Poll(rb::InputFrame& f, double) override {
        if (next < frames.size()) f = frames[next++];
    }
};

// The pointer position is the same in every frame, so only the button and the keys change from one
// poll to the next.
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
    // The button is down in frames 1 and 2. The down edge therefore belongs to frame 1 alone and
    // the up edge to frame 3, the first one without it, while Space is listed in frame 1 and must
    // be gone in frame 2.
    script->frames = {Held(false), Held(true, {Key::Space}), Held(true), Held(false), Held(false)};
    const Expect expected[] = {
        {false, false, false, false}, {true, true, false, true},    {true, false, false, false},
        {false, false, true, false},  {false, false, false, false},
    };
    rb::World world;
    world.input().SetSource(std::move(script));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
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
    // Key::Count is one past the last key and doubles as the answer for an unknown name. Two keys
    // sharing a name would fail here, since the lookup can return just one of them.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(rb::KeyFromName(rb::KeyName(static_cast<Key>(k))), static_cast<Key>(k));
    EXPECT_EQ(rb::KeyFromName("NoSuchKey"), Key::Count);
    EXPECT_EQ(rb::KeyFromName("space"), Key::Count) << "names are exact";
}

// The input script page's example is a script the program takes, and its error example is the
// error the program gives.
TEST(InputScriptDocs, TheExampleParsesAndTheErrorIsTheOneGiven) {
    std::ifstream in(std::string(REBOUND_SOURCE_DIR) + "/docs/input.md");
    ASSERT_TRUE(in) << "docs/input.md";
    std::string example, errorLine, line;
    for (; std::getline(in, line);) {
        // Lines indented by four spaces are taken as the example, with the indent removed; all
        // such lines on the page are joined into one script.
        if (line.rfind("    ", 0) == 0) example += line.substr(4) + "\n";
        if (line.find("unknown action 'jump'") != std::string::npos) errorLine = line;
    }
    ASSERT_FALSE(example.empty());
    rb::InputScript script;
    std::string error;
    EXPECT_TRUE(rb::InputScript::Parse(example, "example", script, error)) << error;
    EXPECT_GE(script.steps().size(), 5u);

    std::smatch m;
    // Group 1 is the whole message between the backquotes and group 2 its line number. The match
    // points into errorLine, which must stay unchanged until the last use of m.
    ASSERT_TRUE(std::regex_search(errorLine, m, std::regex("`(input\\.txt:(\\d+): [^`]*)`"))) << errorLine;
    const int badLine = std::stoi(m[2]);
    std::string text;
    for (int i = 1; i < badLine; ++i) text += "0.5 release\n";
    text += "1 jump\n";
    ASSERT_FALSE(rb::InputScript::Parse(text, "input.txt", script, error));
    EXPECT_EQ(error, m[1].str());
}

}  // namespace
