/*
 * Adds the shop component to the type registry by name.
 */
#include "game/Registry.h"

#include "engine/core/TypeInfo.h"
#include "shop/ShopManager.h"

namespace game {

void RegisterShopTypes(ew::TypeRegistry& types) { types.Add<ShopManager>("ShopManager"); }

} // namespace game
