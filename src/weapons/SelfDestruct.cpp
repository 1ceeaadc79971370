/*
 * Schedules the object's removal once, from the first tick, so no countdown runs here each frame.
 */
#include "weapons/SelfDestruct.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace game {

void SelfDestruct::Describe(ew::TypeInfo<SelfDestruct>& t) {
    t.Field("lifetime", &SelfDestruct::lifetime).AtLeast(0);
}

void SelfDestruct::OnFirstTick() { world().Destroy(&gameObject(), lifetime); }

} // namespace game
