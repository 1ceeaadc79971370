#pragma once
// The game is laid out for a screen held sideways, where the two sticks sit under the thumbs; on a
// phone held upright everything would shrink to a third. So under touch controls an upright screen
// shows a note asking for the phone to be turned, and a run in play waits on the pause screen
// meanwhile, to be resumed by the player once the phone is turned.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "player/ControlScheme.h"

namespace game {

class GameManager;

/// On an object that stays active (the menu's or the play scene's canvas). Each frame its `note`
/// shows while the screen is taller than wide and the controls in use are the touch sticks, and
/// while it shows a running run is paused (GameManager::ChangeUI("Pause")).
class TurnPhone final : public ew::Component {
public:
    ew::ObjRef note;
    static void Describe(ew::TypeInfo<TurnPhone>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;

    ew::CompRef<ControlScheme> run; // the scene's, when it has one
    ew::CompRef<GameManager> gameManager;
    bool asking = false;
};

} // namespace game
