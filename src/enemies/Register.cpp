#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterEnemyTypes(ew::TypeRegistry&) {}

} // namespace game
