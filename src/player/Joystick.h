#pragma once
// An on-screen stick: press, drag and release of the pointer on its base image become a direction
// of length at most 1 and a fire flag.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

namespace game {

/// Stick 0 of `GameManager.scriptedObject.joystick` steers, stick 1 aims and fires. Both hide
/// themselves at their first tick when the controller type is Windows.
class Joystick final : public ew::Component, public ew::PointerHandler {
public:
    ew::CompRef<ew::Image> threshold; ///< the base, on the stick's own object
    ew::CompRef<ew::Image> touch;     ///< the knob, on the first child
    float rectTransformsConst = 0;
    float rectTransformsPlus = 0;
    ew::Vec3 InputDir;   ///< x and y in the screen plane, z 0; length at most 1 after a drag
    bool shoot = false;  ///< a release keeps InputDir (the aim stick)
    bool fire = false;   ///< from a press or drag while isFire is set until the next release
    bool isFire = false; ///< touching this stick means firing
    static void Describe(ew::TypeInfo<Joystick>& t);

    /// A press is handled exactly like a drag.
    void OnPointerDown(const ew::PointerEvent& e) override;
    /// Maps the pointer into InputDir through the base's rectangle and places the knob; sets fire
    /// when isFire is set, also when the point cannot be converted.
    void OnDrag(const ew::PointerEvent& e) override;
    /// Clears fire, clears InputDir unless shoot is set, and centres the knob.
    void OnPointerUp(const ew::PointerEvent& e) override;

private:
    void OnFirstTick() override;
    ew::RectTransform* KnobRect() const;
};

} // namespace game
