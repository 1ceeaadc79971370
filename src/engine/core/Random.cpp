/*
 * Turns one seed into two 64-bit words of state and draws every number from them through NextU32,
 * so the same seed and the same order of calls give the same numbers.
 */
#include "engine/core/Random.h"

namespace ew {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::Seed(uint64_t seed) {
    s0_ = SplitMix(seed);
    s1_ = SplitMix(seed);
    // From two zero words, every later draw would be zero.
    if (s0_ == 0 && s1_ == 0) s1_ = 1;
}

// xorshift128+: small, fast and fully specified, so a seed replays on any machine.
uint32_t Random::NextU32() {
    uint64_t x = s0_;
    const uint64_t y = s1_;
    s0_ = y;
    x ^= x << 23;
    s1_ = x ^ y ^ (x >> 17) ^ (y >> 26);
    return static_cast<uint32_t>((s1_ + y) >> 32);
}

int Random::RangeInt(int a, int b) {
    if (b <= a) return a;
    // Taken in 64 bits, so even the full int range does not overflow; b itself is never returned.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(NextU32() % span));
}

float Random::Value01() {
    // 24 bits so that both 0 and 1 are reachable exactly.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::RangeFloat(float a, float b) {
    float t = Value01();
    if (t >= 1.0f) return b;
    return a + (b - a) * t;
}

Vec2 Random::InsideUnitCircle() {
    // Each rejected point uses up two more draws.
    for (;;) {
        Vec2 p{RangeFloat(-1, 1), RangeFloat(-1, 1)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

} // namespace ew
