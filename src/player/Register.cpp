/*
 * Adds the player's component types to the registry the caller passes in, each under a string
 * equal to its class name. Renaming a class does not change its string, so the two must be kept
 * matching by hand.
 */
#include "game/Registry.h"

#include "engine/core/TypeInfo.h"
#include "player/Cam.h"
#include "player/Character.h"
#include "player/CharacterSelect.h"
#include "player/ControlScheme.h"
#include "player/HitHud.h"
#include "player/Joystick.h"
#include "player/Movement.h"
#include "player/TouchLayout.h"

namespace game {

void RegisterPlayerTypes(ew::TypeRegistry& types) {
    types.Add<Joystick>("Joystick");
    types.Add<Movement>("Movement");
    types.Add<Character>("Character");
    types.Add<Cam>("Cam");
    types.Add<CharacterSelect>("CharacterSelect");
    types.Add<ControlScheme>("ControlScheme");
    types.Add<TouchLayout>("TouchLayout");
    types.Add<EdgeFlash>("EdgeFlash");
    types.Add<DrainBar>("DrainBar");
}

} // namespace game
