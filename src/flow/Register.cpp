/*
 * Adds the flow types to the registry the caller passes in, each under its class name as a string.
 */
#include "game/Registry.h"

#include "engine/core/TypeInfo.h"
#include "flow/CardShop.h"
#include "flow/DesktopOnly.h"
#include "flow/FullscreenButton.h"
#include "flow/GameManager.h"
#include "flow/KeyHint.h"
#include "flow/Scene.h"
#include "flow/SeeThrough.h"
#include "flow/SettingsScreen.h"
#include "flow/TurnPhone.h"

namespace game {

void RegisterFlowTypes(ew::TypeRegistry& types) {
    types.Add<GameManager>("GameManager");
    types.Add<CardShop>("CardShop");
    types.Add<Scene>("Scene");
    // UISwitch has no header of its own in the list above; its methods are defined beside Scene's
    // in Scene.cpp.
    types.Add<UISwitch>("UISwitch");
    types.Add<SettingsScreen>("SettingsScreen");
    types.Add<KeyHint>("KeyHint");
    types.Add<FullscreenButton>("FullscreenButton");
    types.Add<DesktopOnly>("DesktopOnly");
    types.Add<TurnPhone>("TurnPhone");
    types.Add<SeeThrough>("SeeThrough");
}

} // namespace game
