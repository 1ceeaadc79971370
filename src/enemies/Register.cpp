/*
 * Adds the enemy component types to the given registry, each under a string equal to its class
 * name; a new type needs its own line to be added here.
 */
#include "game/Registry.h"

#include "enemies/EdgeMarkers.h"
#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "enemies/Waves.h"
#include "engine/core/TypeInfo.h"

namespace game {

void RegisterEnemyTypes(ew::TypeRegistry& types) {
    types.Add<Enemy>("Enemy");
    types.Add<OriginalEnemy>("OriginalEnemy");
    types.Add<ShootEnemy>("ShootEnemy");
    types.Add<BulletEnemy>("BulletEnemy");
    types.Add<SpawnEnemy>("SpawnEnemy");
    types.Add<LevelManager>("LevelManager");
    types.Add<EdgeMarkers>("EdgeMarkers");
}

} // namespace game
