#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterFlowTypes(ew::TypeRegistry&) {}

} // namespace game
