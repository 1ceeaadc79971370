#pragma once
// A button that asks for an ad (the reward button of the game-over screen): usable only while an ad
// of its placement is ready, with a label that says which it is, so a player never presses a
// button that does nothing.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

#include <string>

namespace game {

class AdsManager;

/// On the button's object, beside its Button.
class AdButton final : public ew::Component {
public:
    std::string placement = "Rewarded_Android";
    ew::CompRef<ew::Text> label;
    std::string readyText;    ///< the label while an ad can be shown ("+200 coins")
    std::string notReadyText; ///< the label while none can ("No ad right now")
    static void Describe(ew::TypeInfo<AdButton>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<AdsManager> ads;
};

} // namespace game
