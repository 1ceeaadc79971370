/*
 * Schedules its object's removal once, at the first tick, so no countdown runs per frame.
 */
#include "weapons/SelfDestruct.h"

#include "engine/Reflection.h"
#include "engine/World.h"

namespace game {

void SelfDestruct::Describe(ew::TypeInfo<SelfDestruct>& t) {
    t.Field("lifetime", &SelfDestruct::lifetime).AtLeast(0);
}

void SelfDestruct::OnFirstTick() { world().Destroy(&gameObject(), lifetime); }

} // namespace game
