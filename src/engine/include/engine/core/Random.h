#pragma once
// The game's one seeded random source. Same seed, same draws, on every platform.

#include "engine/core/Math.h"

#include <cstdint>

namespace ew {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    /// A random integer in [a, b); gives `a` when the range is empty (b <= a).
    int RangeInt(int a, int b);
    /// A random float in [a, b], both bounds included.
    float RangeFloat(float a, float b);
    /// A point drawn uniformly inside the circle of radius 1.
    Vec2 InsideUnitCircle();
    /// A float in [0, 1], both bounds included.
    float Value01();

    uint32_t NextU32();

private:
    uint64_t s0_ = 0, s1_ = 0;
};

} // namespace ew
