#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterPlayerTypes(ew::TypeRegistry&) {}

} // namespace game
