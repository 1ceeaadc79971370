/*
 * Registers the engine's component types with the given registry, one subsystem after another,
 * then adds "anim" as the asset folder that holds AnimatorController data.
 */
#include "engine/EngineTypes.h"

#include "engine/Animation.h"
#include "engine/Assets.h"
#include "engine/AudioComponents.h"
#include "engine/PhysicsComponents.h"
#include "engine/Reflection.h"
#include "engine/Render2D.h"
#include "engine/UiComponents.h"

namespace ew {

void RegisterEngineTypes(TypeRegistry& types) {
    RegisterPhysicsTypes(types);
    RegisterRender2DTypes(types);
    RegisterUiTypes(types);
    RegisterAnimationTypes(types);
    RegisterAudioTypes(types);
    AddDataAssetFolder<AnimatorController>(types, "anim");
}

} // namespace ew
