#include "game/Registry.h"

#include "engine/EngineTypes.h"
#include "engine/Reflection.h"

namespace game {

void RegisterAllTypes(ew::TypeRegistry& types) {
    ew::RegisterEngineTypes(types);
    RegisterFlowTypes(types);
    RegisterShopTypes(types);
    RegisterPlayerTypes(types);
    RegisterWeaponTypes(types);
    RegisterEnemyTypes(types);
    RegisterItemTypes(types);
    RegisterAdsTypes(types);
}

} // namespace game
