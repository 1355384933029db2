// The one seeded random source of a run. The generator and the mappings are our own, so a seed
// gives the same numbers on every machine and standard library.
#pragma once

#include <cstdint>

namespace rb {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return m_seed; }

    // Integer in [min, max): the upper bound is excluded; min when the range is empty.
    int Range(int min, int max);
    // Float in [min, max], both ends included.
    float Range(float min, float max);
    // Float in [0, 1], both ends included.
    float Value();
    std::uint32_t NextU32();

  private:
    std::uint64_t m_state[4] = {};
    std::uint64_t m_seed = 1;
};

}  // namespace rb
