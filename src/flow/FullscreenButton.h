#pragma once
// A button that switches full screen: the settings screen's row, and the menu's and the pause
// screen's own buttons where the window has no full-screen key (the browser, whose page must ask for
// full screen from the press itself: app/Browser.cpp tells the page where these buttons are).

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace game {

/// On an object with a Button (and a RectTransform) whose press switches full screen.
class FullscreenButton final : public ew::Component {
public:
    /// Shown only where the platform has no full-screen key (ew::Settings::fullscreenButtons).
    bool withoutKeyOnly = false;
    static void Describe(ew::TypeInfo<FullscreenButton>& t);

    /// Full screen on or off, remembered with the player's settings; the window follows.
    void Toggle();

private:
    void OnFirstTick() override;
};

} // namespace game
