/*
 * Adds the pickup, feedback, item effect, spawner and crate components to the registry under the
 * names content uses.
 */
#include "game/Registry.h"

#include "engine/core/TypeInfo.h"
#include "items/Item.h"
#include "items/Spawning.h"

namespace game {

void RegisterItemTypes(ew::TypeRegistry& types) {
    types.Add<Item>("Item");
    types.Add<ItemEff>("ItemEff");
    types.Add<ItemEvent>("ItemEvent");
    types.Add<SpawnItem>("SpawnItem");
    types.Add<StorageItem>("StorageItem");
}

} // namespace game
