/*
 * Fills one type registry with the engine's types, area by area, and registers AnimatorController
 * as a data asset under the folder "anim", so a single call covers them all.
 */
#include "engine/core/EngineTypes.h"

#include "engine/audio/AudioComponents.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Animation.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"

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
