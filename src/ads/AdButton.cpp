/*
 * Asks the scene's AdsManager every frame whether its placement is ready, and shows the answer in
 * the Button beside it and in the label. The manager is looked up on the first tick; without one,
 * nothing is ready.
 */
#include "ads/AdButton.h"

#include "ads/AdsManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace game {

void AdButton::Describe(ew::TypeInfo<AdButton>& t) {
    t.Field("placement", &AdButton::placement)
        .Field("label", &AdButton::label)
        .Field("readyText", &AdButton::readyText)
        .Field("notReadyText", &AdButton::notReadyText);
}

void AdButton::OnFirstTick() { ads = scene().FindObjectOfType<AdsManager>(); }

void AdButton::OnFrameTick() {
    AdsManager* manager = ads.Get();
    bool ready = manager && manager->IsReady(placement);
    if (ew::Button* button = gameObject().GetComponent<ew::Button>()) button->interactable = ready;
    if (ew::Text* text = label.Get()) text->SetText(ready ? readyText : notReadyText);
}

} // namespace game
