#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterItemTypes(ew::TypeRegistry&) {}

} // namespace game
