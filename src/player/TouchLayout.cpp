/*
 * Each frame compares whether touch controls are shown with whether the touch rectangle is in
 * place, and on a difference swaps the two rectangles and toggles the listed objects.
 */
#include "player/TouchLayout.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponents.h"

#include <utility>

namespace game {

void TouchLayout::Describe(ew::TypeInfo<TouchLayout>& t) {
    t.Field("anchoredPosition", &TouchLayout::anchoredPosition)
        .Field("sizeDelta", &TouchLayout::sizeDelta)
        .Field("hidden", &TouchLayout::hidden)
        .State("applied", &TouchLayout::applied);
}

void TouchLayout::OnFirstTick() { run = scene().FindObjectOfType<ControlScheme>(); }

void TouchLayout::OnFrameTick() {
    bool touch = ControlScheme::Shown(world(), run.Get()) == ControlScheme::Scheme::Touch;
    // A second swap undoes the first, so it must run once per change; repeated each frame, it
    // would flip the button between both places.
    if (touch == applied) return;
    ew::RectTransform* rect = gameObject().GetComponent<ew::RectTransform>();
    if (!rect) return;
    std::swap(rect->anchoredPosition, anchoredPosition);
    std::swap(rect->sizeDelta, sizeDelta);
    for (const ew::ObjRef& ref : hidden)
        if (ew::GameObject* o = ref.Get()) o->SetActive(!touch);
    applied = touch;
}

} // namespace game
