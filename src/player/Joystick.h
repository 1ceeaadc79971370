#pragma once
// An on-screen stick: press, drag and release of the pointer on its base image become a direction
// of length at most 1 and a fire flag.

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/UiComponents.h"

namespace game {

class Joystick final : public ew::Component, public ew::PointerHandler {
public:
    ew::CompRef<ew::Image> threshold; ///< the base, on the stick's own object
    ew::CompRef<ew::Image> touch;     ///< the knob, on the first child
    float rectTransformsConst = 0;
    float rectTransformsPlus = 0;
    ew::Vec3 InputDir;
    bool shoot = false;
    bool fire = false;
    bool isFire = false;
    static void Describe(ew::TypeInfo<Joystick>& t);

    void OnPointerDown(const ew::PointerEvent& e) override;
    void OnDrag(const ew::PointerEvent& e) override;
    void OnPointerUp(const ew::PointerEvent& e) override;

private:
    void OnFirstTick() override;
};

} // namespace game
