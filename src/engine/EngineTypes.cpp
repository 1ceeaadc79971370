#include "EngineTypes.h"

#include "Animation.h"
#include "Assets.h"
#include "AudioComponents.h"
#include "PhysicsComponents.h"
#include "Reflection.h"
#include "Render2D.h"
#include "UiComponents.h"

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
