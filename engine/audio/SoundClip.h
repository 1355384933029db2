// A sound as mono float samples, and the game's clips synthesised at start-up (no audio files):
// bounce, pop, whoosh, dunk, coin, lose, win, click, and the big moments' launch, land, spring,
// crash, dip, dive, ouch, block.
#pragma once

#include <string>
#include <vector>

namespace rb {

struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // -1..1
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

// Without samples: the clips' names and rates only, for an output that plays nothing.
std::vector<SoundClip> SynthesizeClips(int sampleRate = 44100, bool withSamples = true);

}  // namespace rb
