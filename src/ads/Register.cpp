#include "game/Registry.h"

#include "engine/Reflection.h"

namespace game {

void RegisterAdsTypes(ew::TypeRegistry&) {}

} // namespace game
