#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterShopTypes(ew::TypeRegistry&) {}

} // namespace game
