#pragma once
// The arena: the square [-31, 31] x [-31, 31] around the origin, and the scenery in it. The player,
// pickups, crates and enemies are put back inside the square on every physics tick; pickups and
// enemies are also kept out of the scenery, where the player could neither take nor shoot them.

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"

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

/// True when (x, y) lies inside the arena's square, its border included.
inline bool InsideArena(ew::Vec2 p) {
    return p.x >= kArenaMin && p.x <= kArenaMax && p.y >= kArenaMin && p.y <= kArenaMax;
}

/// Moves `obj` the shortest way out of the scenery (the solid colliders on static bodies: walls,
/// rocks, pillars and crates), so that a circle of `radius` round its position lies clear of it, and
/// returns how far it moved. An object already clear is left where it is (its position is not
/// written) and (0, 0) returned.
inline ew::Vec2 KeepOutOfScenery(ew::World& world, ew::GameObject& obj, float radius) {
    const ew::Vec3 p = obj.Position();
    const ew::Vec2 clear = world.GetPhysics().ClearOfStatic(p.xy(), radius);
    if (clear == p.xy()) return {};
    obj.SetPosition({clear.x, clear.y, p.z});
    return clear - p.xy();
}

/// KeepOutOfScenery for a body: the circle is its collider `body` (its centre alone without one), so
/// the whole body stays where the player's shots reach it.
inline void KeepBodyOutOfScenery(ew::World& world, ew::GameObject& obj, const ew::CircleCollider2D* body) {
    KeepOutOfScenery(world, obj, body ? body->WorldRadius() : 0);
}

} // namespace game
