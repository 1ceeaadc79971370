#pragma once
// Balances, counts and scores saturate instead of wrapping around: content may author a huge
// amount, and a long run may add past the int range.

#include <algorithm>
#include <climits>

namespace game {

/// `a + b`, held inside the int range.
inline int AddSaturated(int a, long long b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

} // namespace game
