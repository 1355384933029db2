/*
 * Expands one seed into four state words, then steps them to make 32-bit draws that the range
 * methods map to ints and floats. Every draw advances the state, so results depend on call order.
 */
#include "engine/core/Random.h"

namespace rb {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    m_seed = seed;
    std::uint64_t x = seed;
    // SplitMix advances x on each call, so the four words differ even for seed 0; an all-zero
    // state would yield zeros forever.
    for (auto& s : m_state) s = SplitMix(x);
}

// xoshiro256** by Blackman and Vigna.
std::uint32_t Random::NextU32() {
    const std::uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return static_cast<std::uint32_t>(result >> 32);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widening first avoids overflow when min and max are far apart.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (0x100000000ull / span) * span;
    std::uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    return static_cast<float>(NextU32() / 4294967295.0);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace rb
