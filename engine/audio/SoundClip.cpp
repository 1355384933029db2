// The clips are short synthesised tones and noises: enough to hear every game moment without
// shipping audio files.
#include "engine/audio/SoundClip.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Mathf.h"

namespace rb {
namespace {

// One instance serves a whole SynthesizeClips call. Tone and NoiseBurst add into the buffer they
// are given, so a clip can layer them in either order. The noise state carries over from burst to
// burst, so adding or moving one changes the samples of those after it, while two calls at the
// same rate start from the same seed and agree.
struct Synth {
    int rate;
    // Must not be zero: the shifts and xors in Noise would keep it at zero for good.
    std::uint32_t noise = 22222;
    float Noise() {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Maps the 32-bit state to -1..1; 2147483648 is the middle of its range and gives 0.
        return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    // A tone gliding from f0 to f1 Hz with an attack and an exponential decay.
    void Tone(std::vector<float>& out, float start, float seconds, float f0, float f1, float gain,
              float decay, float square = 0) {
        const auto first = static_cast<std::size_t>(start * static_cast<float>(rate));
        const auto n = static_cast<std::size_t>(seconds * static_cast<float>(rate));
        // Grows but never shrinks, so a shorter layer keeps the tail of a longer one.
        if (out.size() < first + n) out.resize(first + n, 0.0f);
        float phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float f = f0 + (f1 - f0) * (t / seconds);
            // The phase is summed step by step because the frequency glides. Taking the sine of f
            // * t directly would overshoot: bounce, from 180 to 90 Hz, would end at 0 Hz.
            phase += 2.0f * Mathf::Pi * f / static_cast<float>(rate);
            float s = std::sin(phase);
            // Blends the sine with its own sign: at square 0.3 a peak stays 1, while 0.5 becomes
            // 0.5 * 0.7 + 0.3 = 0.65.
            if (square > 0) s = s * (1 - square) + (s >= 0 ? 1.0f : -1.0f) * square;
            // The attack reaches full level after 1/400 s, so a tone rises from silence without a
            // click. The decay is per second: bounce, at 22 for 0.18 s, is down to about 2% when
            // it is cut off.
            const float env = std::min(1.0f, t * 400.0f) * std::exp(-t * decay);
            out[first + i] += s * env * gain;
        }
    }
    // Begins at sample 0. Here t is the fraction of the burst, not seconds as in Tone, so the
    // filter sweep and the envelope stretch with its length.
    void NoiseBurst(std::vector<float>& out, float seconds, float gain, float swell) {
        const auto n = static_cast<std::size_t>(seconds * static_cast<float>(rate));
        if (out.size() < n) out.resize(n, 0.0f);
        float lp = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            lp += (Noise() - lp) * (0.05f + 0.3f * t);  // a sweep from dull to bright
            // The peak falls where t to the power of swell is 0.5: halfway at swell 1, at 1/16 of
            // the burst for crash (0.25), at about 0.63 for dive (1.5).
            const float env = std::sin(Mathf::Pi * std::pow(t, swell));
            out[i] += lp * env * gain;
        }
    }
};

}  // namespace

std::vector<SoundClip> SynthesizeClips(int sampleRate, bool withSamples) {
    Synth s{sampleRate};
    std::vector<SoundClip> clips;
    auto add = [&](const char* name, auto&& build) {
        SoundClip c;
        c.name = name;
        c.sampleRate = sampleRate;
        // Without samples the builders never run and the clip's seconds() is 0.
        if (withSamples) build(c.samples);
        clips.push_back(std::move(c));
    };
    add("bounce", [&](std::vector<float>& o) { s.Tone(o, 0, 0.18f, 180, 90, 0.7f, 22); });
    add("pop", [&](std::vector<float>& o) { s.Tone(o, 0, 0.09f, 900, 1400, 0.45f, 40); });
    add("whoosh", [&](std::vector<float>& o) { s.NoiseBurst(o, 0.45f, 0.6f, 0.7f); });
    add("dunk", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.25f, 120, 60, 0.8f, 14);
        s.Tone(o, 0.02f, 0.3f, 523, 523, 0.25f, 10);
    });
    add("coin", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.08f, 988, 988, 0.35f, 8, 0.3f);
        s.Tone(o, 0.08f, 0.3f, 1319, 1319, 0.35f, 9, 0.3f);
    });
    add("lose", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.25f, 392, 370, 0.4f, 5, 0.2f);
        s.Tone(o, 0.25f, 0.25f, 330, 311, 0.4f, 5, 0.2f);
        s.Tone(o, 0.5f, 0.6f, 262, 220, 0.4f, 4, 0.2f);
    });
    add("win", [&](std::vector<float>& o) {
        // Notes start 0.12 s apart but the first three last 0.15 s, so neighbours overlap by 0.03
        // s and add up.
        s.Tone(o, 0, 0.15f, 523, 523, 0.35f, 6, 0.25f);
        s.Tone(o, 0.12f, 0.15f, 659, 659, 0.35f, 6, 0.25f);
        s.Tone(o, 0.24f, 0.15f, 784, 784, 0.35f, 6, 0.25f);
        s.Tone(o, 0.36f, 0.5f, 1047, 1047, 0.4f, 4, 0.25f);
    });
    add("click", [&](std::vector<float>& o) { s.Tone(o, 0, 0.03f, 1800, 1200, 0.3f, 90); });
    // The big moments of a run: each its own shape, so they tell apart by ear.
    add("launch", [&](std::vector<float>& o) {
        s.NoiseBurst(o, 0.5f, 0.45f, 0.5f);
        s.Tone(o, 0, 0.45f, 220, 880, 0.35f, 3);
    });
    add("land", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.3f, 110, 45, 0.9f, 12);
        s.NoiseBurst(o, 0.12f, 0.4f, 1.0f);
    });
    add("spring", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.12f, 200, 520, 0.5f, 6);
        s.Tone(o, 0.1f, 0.25f, 520, 700, 0.35f, 9);
    });
    add("crash", [&](std::vector<float>& o) {
        s.NoiseBurst(o, 0.35f, 0.9f, 0.25f);
        s.Tone(o, 0, 0.2f, 90, 50, 0.6f, 15);
    });
    add("dip", [&](std::vector<float>& o) { s.Tone(o, 0, 0.14f, 330, 250, 0.4f, 20); });
    add("dive", [&](std::vector<float>& o) {
        s.NoiseBurst(o, 0.3f, 0.4f, 1.5f);
        s.Tone(o, 0, 0.3f, 700, 300, 0.3f, 6, 0.4f);
    });
    add("ouch", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.12f, 440, 415, 0.4f, 8, 0.3f);
        s.Tone(o, 0.12f, 0.25f, 311, 247, 0.4f, 7, 0.3f);
    });
    add("block", [&](std::vector<float>& o) {
        s.Tone(o, 0, 0.35f, 784, 784, 0.3f, 7);
        s.Tone(o, 0.05f, 0.35f, 1175, 1175, 0.25f, 8);
    });
    // Layers add without limit (land's gains of 0.9 and 0.4 could reach 1.3), so the clamp comes
    // after all the builders.
    for (auto& c : clips)
        for (float& x : c.samples) x = x > 1 ? 1 : (x < -1 ? -1 : x);
    return clips;
}

}  // namespace rb
