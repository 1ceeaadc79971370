#include "game/Registry.h"

#include "engine/EngineTypes.h"
#include "engine/Reflection.h"

namespace game {

void RegisterAllTypes(ew::TypeRegistry& types) {
    ew::RegisterEngineTypes(types);
    // Game components join here as their subsystems arrive.
}

} // namespace game
