#pragma once
// The arena: the square [-31, 31] x [-31, 31] around the origin. The player, pickups, crates and
// enemies are put back inside it on every physics tick.

#include "engine/Object.h"

#include <algorithm>

namespace game {

constexpr float kArenaMin = -31;
constexpr float kArenaMax = 31;

/// Sets `obj`'s position to its x and y held to the arena, with z 0. Written every call, also when
/// already inside.
inline void ClampToArena(ew::GameObject& obj) {
    ew::Vec3 p = obj.Position();
    obj.SetPosition({std::clamp(p.x, kArenaMin, kArenaMax), std::clamp(p.y, kArenaMin, kArenaMax), 0});
}

} // namespace game
