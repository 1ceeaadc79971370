#include "EngineTypes.h"

#include "Reflection.h"

namespace ew {

void RegisterEngineTypes(TypeRegistry& types) {
    (void)types;
    // Engine services register their components here as they arrive.
}

} // namespace ew
