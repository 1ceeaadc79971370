#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterWeaponTypes(ew::TypeRegistry&) {}

} // namespace game
