/*
 * Spawns a hit effect scaled by the damage-flash setting, or returns null when that is off.
 */
#include "game/HitFlash.h"

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"

namespace game {

ew::GameObject* SpawnHitEffect(ew::World& world, const ew::Template& effect, ew::Vec3 at, float rotation) {
    const float strength = Scale(PrefsOf(world).values.damageFlash);
    if (!(strength > 0)) return nullptr;
    ew::GameObject* copy = world.Spawn(effect, at, rotation);
    // Multiplying keeps the template's own opacity: 0.8 at half strength becomes 0.4.
    if (copy && strength < 1)
        if (ew::SpriteRenderer* look = copy->GetComponent<ew::SpriteRenderer>()) look->color.a *= strength;
    return copy;
}

} // namespace game
