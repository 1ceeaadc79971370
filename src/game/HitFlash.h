#pragma once
// The flash of a hit, the same for the player and the enemies: the look turns red and, 0.05 s of
// game time later, white again (whatever tint it had before). Each runs it as a timed routine of its
// own (DamageEffect), looking the renderer up again for the return to white. How red follows the
// player's damage-flash setting: full, half way, or not at all.

#include "data/PlayerSettings.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Math.h"

namespace ew {
class GameObject;
} // namespace ew

namespace game {

inline constexpr ew::Color kHitFlashColor{1, 0, 0, 1};
inline constexpr ew::Color kHitRestColor{1, 1, 1, 1};
inline constexpr float kHitFlashSeconds = 0.05f;

/// The red of a hit as the player's damage-flash setting has it.
inline ew::Color HitFlashColor(ew::World& world) {
    return kHitRestColor.Lerp(kHitFlashColor, Scale(PrefsOf(world).values.damageFlash));
}

/// Spawns an effect of a shot or a hit (a muzzle flash, sparks, a burst) at `at`, as the damage-flash
/// setting has it: not at all when off, at half its opacity when half. The copy, or null.
ew::GameObject* SpawnHitEffect(ew::World& world, const ew::Template& effect, ew::Vec3 at, float rotation);

} // namespace game
