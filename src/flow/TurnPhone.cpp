/*
 * Shows a note while the screen is upright under touch controls, and sends a run still in play to
 * the pause screen. Turning the phone back hides the note but resumes nothing here.
 */
#include "flow/TurnPhone.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "flow/GameManager.h"

namespace game {

void TurnPhone::Describe(ew::TypeInfo<TurnPhone>& t) {
    t.Field("note", &TurnPhone::note).State("asking", &TurnPhone::asking);
}

void TurnPhone::OnFirstTick() {
    run = scene().FindObjectOfType<ControlScheme>();
    gameManager = scene().FindObjectOfType<GameManager>();
}

void TurnPhone::OnFrameTick() {
    ew::Vec2 screen = world().screenSize;
    // A square screen does not count as upright.
    asking = screen.y > screen.x && ControlScheme::Shown(world(), run.Get()) == ControlScheme::Scheme::Touch;
    if (ew::GameObject* shown = note.Get())
        if (shown->ActiveSelf() != asking) shown->SetActive(asking);
    if (GameManager* gm = gameManager.Get())
        if (asking && gm->Running()) gm->ChangeUI("Pause");
}

} // namespace game
