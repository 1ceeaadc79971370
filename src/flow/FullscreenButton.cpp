#include "flow/FullscreenButton.h"

#include "data/PlayerSettings.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace game {

void FullscreenButton::Describe(ew::TypeInfo<FullscreenButton>& t) {
    t.Field("withoutKeyOnly", &FullscreenButton::withoutKeyOnly)
        .Operation("Toggle", &FullscreenButton::Toggle);
}

void FullscreenButton::Toggle() {
    PlayerSettings& s = PrefsOf(world()).values;
    s.fullscreen = !s.fullscreen;
    PrefsChanged(world());
}

void FullscreenButton::OnFirstTick() {
    // The desktop's F11 needs no button on the menu and the pause screen.
    if (withoutKeyOnly && !world().GetSettings().fullscreenButtons) gameObject().SetActive(false);
}

} // namespace game
