// Input scripts read strictly: every byte of a line is accounted for, and a bad line is named with
// its number and the word at fault, shown so that it can be seen.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/InputScript.h"

namespace {

using namespace std::string_literals;

TEST(InputScript, EveryByteOfALineCountsAndABadOneIsNamed) {
    const struct {
        std::string text;
        const char* error;  // "" when the script is good
        float x, y;         // a good script's first press
    } cases[] = {
        {"0.5 press 1 2\n", "", 1, 2},
        {"0.5 press 1 2 # a comment may hold \0 anything\n"s, "", 1, 2},
        // A NUL ended the number and the rest went unseen: `press 1<NUL>junk 2` was press 1 2.
        {"0.5 press 1\0junk 2\n"s, "s.txt:1: a NUL byte at column 12", 0, 0},
        {"# first\n0.5\0 press 1 2\n"s, "s.txt:2: a NUL byte at column 4", 0, 0},
        {"0.5 tap Start\0Button\n"s, "s.txt:1: a NUL byte", 0, 0},
        {"0.5 press 1 2\n0.2 release\n", "s.txt:2: times must not go backwards", 0, 0},
        {"0.5 press 1x 2\n", "s.txt:1: expected x in pixels, got '1x'", 0, 0},
        {"0.5 press 1e99 2\n", "got '1e99'", 0, 0},
        {"0.5s press 1 2\n", "expected a time in seconds, got '0.5s'", 0, 0},
        {"0.5 press 1 2\t\x1b[2J\n", "unexpected '\\x1B[2J' after the action", 0, 0},
        // A long word is cut short in the message, with its length.
        {"0.5 " + std::string(10000, 'j') + "\n", "...' (10000 bytes) (actions: press,", 0, 0},
    };
    for (const auto& c : cases) {
        rb::InputScript script;
        std::string error;
        const bool ok = rb::InputScript::Parse(c.text, "s.txt", script, error);
        const std::string shown = c.text.substr(0, 40);
        if (*c.error == '\0') {
            ASSERT_TRUE(ok) << shown << ": " << error;
            ASSERT_EQ(script.steps().size(), 1u) << shown;
            EXPECT_EQ(script.steps()[0].to.x, c.x) << shown;
            EXPECT_EQ(script.steps()[0].to.y, c.y) << shown;
            continue;
        }
        EXPECT_FALSE(ok) << shown;
        EXPECT_NE(error.find(c.error), std::string::npos) << shown << "\n" << error;
        EXPECT_LT(error.size(), 200u) << shown;
    }
}

}  // namespace
