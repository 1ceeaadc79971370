#include "player/Joystick.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "game/Controls.h"
#include "game/Run.h"

namespace game {

void Joystick::Describe(ew::TypeInfo<Joystick>& t) {
    // The base, the knob, the direction and the fire flag are the stick's own doing.
    t.State("threshold", &Joystick::threshold)
        .State("touch", &Joystick::touch)
        .Field("rectTransformsConst", &Joystick::rectTransformsConst)
        .Field("rectTransformsPlus", &Joystick::rectTransformsPlus)
        .State("InputDir", &Joystick::InputDir)
        .Field("shoot", &Joystick::shoot)
        .State("fire", &Joystick::fire)
        .Field("isFire", &Joystick::isFire);
}

void Joystick::OnFirstTick() {
    threshold = gameObject().GetComponent<ew::Image>();
    ew::GameObject* knob = gameObject().Child(0);
    touch = knob ? knob->GetComponent<ew::Image>() : nullptr;
    InputDir = {0, 0, 0};

    // The sticks belong to the touch controls: under the keyboard and mouse they are not shown.
    Run* gm = Run::Of(*this);
    if (gm && gm->PlayerData() && StartingControls(world(), gm->PlayerData()) == ControllerType::Windows)
        gameObject().SetActive(false);
}

void Joystick::OnPointerDown(const ew::PointerEvent& e) { OnDrag(e); }

void Joystick::OnDrag(const ew::PointerEvent& e) {
    ew::Image* base = threshold.Get();
    ew::RectTransform* rect = base ? base->gameObject().GetComponent<ew::RectTransform>() : nullptr;
    ew::Vec2 local;
    // A base without a size cannot be normalised; it counts as a point that could not be converted.
    if (rect && rect->ScreenPointToLocalPoint(e.position, e.camera, local)) {
        ew::Vec2 size = rect->Size();
        if (size.x != 0 && size.y != 0) {
            float lx = local.x / size.x;
            float ly = local.y / size.y;
            // Only a pivot of exactly 1 adds the offset; every other pivot subtracts it.
            float x = rect->pivot.x == 1 ? lx * rectTransformsConst + rectTransformsPlus
                                         : lx * rectTransformsConst - rectTransformsPlus;
            float y = rect->pivot.y == 1 ? ly * rectTransformsConst + rectTransformsPlus
                                         : ly * rectTransformsConst - rectTransformsPlus;
            InputDir = {x, y, 0};
            if (InputDir.Length() > 1) InputDir = InputDir.Normalized();
            if (ew::RectTransform* knob = KnobRect())
                knob->anchoredPosition = {InputDir.x * size.x / 2.5f, InputDir.y * size.y / 2.5f};
        }
    }
    if (isFire) fire = true;
}

void Joystick::OnPointerUp(const ew::PointerEvent&) {
    fire = false;
    if (!shoot) InputDir = {0, 0, 0};
    if (ew::RectTransform* knob = KnobRect()) knob->anchoredPosition = {0, 0};
}

ew::RectTransform* Joystick::KnobRect() const {
    ew::Image* knob = touch.Get();
    return knob ? knob->gameObject().GetComponent<ew::RectTransform>() : nullptr;
}

} // namespace game
