#include "game/Registry.h"

#include "ads/AdsManager.h"
#include "engine/Reflection.h"

namespace game {

void RegisterAdsTypes(ew::TypeRegistry& types) { types.Add<AdsManager>("AdsManager"); }

} // namespace game
