/*
 * Adds both ad components to the type registry under the names given here.
 */
#include "game/Registry.h"

#include "ads/AdButton.h"
#include "ads/AdsManager.h"
#include "engine/core/TypeInfo.h"

namespace game {

void RegisterAdsTypes(ew::TypeRegistry& types) {
    types.Add<AdsManager>("AdsManager");
    types.Add<AdButton>("AdButton");
}

} // namespace game
