/*
 * Adds the weapon, its holder, the projectiles and the timed-removal component to the type
 * registry, each under a text name matching its class.
 */
#include "game/Registry.h"

#include "engine/core/TypeInfo.h"
#include "weapons/Projectiles.h"
#include "weapons/SelfDestruct.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

namespace game {

void RegisterWeaponTypes(ew::TypeRegistry& types) {
    types.Add<Weapon>("Weapon");
    types.Add<WeaponSelect>("WeaponSelect");
    types.Add<Bullet>("Bullet");
    types.Add<Bomb>("Bomb");
    types.Add<Explosion>("Explosion");
    types.Add<SelfDestruct>("SelfDestruct");
}

} // namespace game
