// Sound: the synthesised clips, what is traced, and the global pause and mute.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/engine/TracedWorld.h"

namespace {

using testing_support::Traced;

TEST(AudioTest, EveryGameSoundIsSynthesisedAtStart) {
    const auto clips = rb::SynthesizeClips();
    const std::vector<std::string> names{"bounce", "pop",   "whoosh", "dunk", "coin",   "lose",
                                         "win",    "click", "launch", "land", "spring", "crash",
                                         "dip",    "dive",  "ouch",   "block"};
    ASSERT_EQ(clips.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Compared position by position, so the clips must come in this list's order as well as
        // under these names.
        EXPECT_EQ(clips[i].name, names[i]);
        EXPECT_GT(clips[i].seconds(), 0.02f) << names[i];
        EXPECT_LT(clips[i].seconds(), 2.0f) << names[i];
        float peak = 0;
        for (float s : clips[i].samples) {
            // An ASSERT, so the first sample outside -1 to 1 ends the test instead of adding one
            // failure per bad sample.
            ASSERT_LE(std::abs(s), 1.0f) << names[i];
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.1f) << names[i] << " is silent";
    }
}

TEST(AudioTest, PlaysAndTracesSoundsAndTheGlobalPauseSilencesThem) {
    Traced t;
    auto backend = std::make_unique<rb::NullAudioBackend>();
    // The system takes ownership of the backend; this plain pointer looks inside it and is valid
    // only while audio lives.
    rb::NullAudioBackend* out = backend.get();
    rb::AudioSystem audio(t.world, std::move(backend));
    audio.PlaySound("bounce", 0.8f);
    EXPECT_EQ(out->started(), 1);
    auto sounds = t.Named("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "bounce");
    // The key is absent for a sound that is heard and true for one that is silenced.
    EXPECT_FALSE(sounds[0].contains("muted"));

    audio.SetGlobalPause(true);  // SetSound(true) in the settings: silence
    EXPECT_TRUE(out->paused());
    audio.PlaySound("coin");
    EXPECT_EQ(out->started(), 1);  // dropped, not queued for the end of the pause
    sounds = t.Named("sound");
    ASSERT_EQ(sounds.size(), 2u);
    // The trace records the request even though the backend started nothing.
    EXPECT_EQ(sounds[1]["muted"], true);

    audio.SetGlobalPause(false);
    EXPECT_FALSE(out->paused());
    audio.PlaySound("coin");
    // The bounce and this coin: the coin asked for during the pause never reaches the count.
    EXPECT_EQ(out->started(), 2);

    audio.SetMuted(true);
    audio.PlaySound("pop");
    EXPECT_EQ(out->started(), 2);
    // The mute pauses the backend by itself; the global pause was lifted above.
    EXPECT_TRUE(out->paused());
    audio.SetGlobalPause(false);  // the mute still holds
    EXPECT_TRUE(out->paused());
}

TEST(AudioTest, AnUnknownSoundIsReportedOnce) {
    Traced t;
    rb::AudioSystem audio(t.world, nullptr);  // no backend given: the null one
    EXPECT_STREQ(audio.backend().name(), "null");
    audio.PlaySound("trumpet");
    audio.PlaySound("trumpet");
    // An unknown name leaves no sound event, unlike a muted one, and its two plays give a single
    // log line.
    EXPECT_TRUE(t.Named("sound").empty());
    const auto logs = t.Named("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].get<std::string>().find("\"trumpet\""), std::string::npos);
}

}  // namespace
