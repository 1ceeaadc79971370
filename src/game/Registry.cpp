/*
 * Gathers the component types of the engine and the game into one registry, along with the data
 * asset folder and the save notice; each subsystem adds its own through its own function.
 */
#include "game/Registry.h"

#include "data/DataManager.h"
#include "data/SaveNotice.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/Reflection.h"

namespace game {

void RegisterAllTypes(ew::TypeRegistry& types) {
    ew::RegisterEngineTypes(types);
    ew::AddDataAssetFolder<DataManager>(types, "data");
    types.Add<SaveNotice>("SaveNotice");
    RegisterFlowTypes(types);
    RegisterShopTypes(types);
    RegisterPlayerTypes(types);
    RegisterWeaponTypes(types);
    RegisterEnemyTypes(types);
    RegisterItemTypes(types);
    RegisterAdsTypes(types);
}

} // namespace game
