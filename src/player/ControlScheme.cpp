#include "player/ControlScheme.h"

#include "data/PlayerSettings.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "game/Controls.h"
#include "game/Run.h"
#include "player/Joystick.h"

namespace game {

namespace {

// A stick's reading with the dead zone taken out: the same direction, its length grown from 0 at
// the dead zone's edge to 1 at full deflection.
ew::Vec2 OutsideDeadZone(ew::Vec2 v, float deadZone) {
    float length = v.Length();
    if (!(length > deadZone)) return {};
    float grown = std::min(1.0f, (length - deadZone) / std::max(1e-6f, 1 - deadZone));
    return v * (grown / length);
}

} // namespace

void ControlScheme::Describe(ew::TypeInfo<ControlScheme>& t) {
    t.Field("deadZone", &ControlScheme::deadZone)
        .State("gameManager", &ControlScheme::run)
        .State("scheme", &ControlScheme::scheme);
}

void ControlScheme::OnFirstTick() {
    run = gameObject().GetComponent<Run>();
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    bool touch = StartingControls(world(), gm->PlayerData()) == ControllerType::Android;
    scheme = touch ? Scheme::Touch : Scheme::Keyboard;
    Switch(Wanted());
}

ControlScheme::Scheme ControlScheme::Wanted() const { return InForce(world(), scheme); }

ControlScheme::Scheme ControlScheme::Shown(ew::World& world, const ControlScheme* run) {
    return run ? run->Current() : InForce(world, Scheme::Keyboard);
}

ControlScheme::Scheme ControlScheme::InForce(ew::World& world, Scheme otherwise) {
    const std::string& fixed = world.GetSettings().controls;
    if (fixed == "keyboard") return Scheme::Keyboard;
    if (fixed == "touch") return Scheme::Touch;
    switch (PrefsOf(world).values.controls) {
    case ControlsChoice::Keyboard:
        return Scheme::Keyboard;
    case ControlsChoice::Touch:
        return Scheme::Touch;
    case ControlsChoice::Gamepad:
        return Scheme::Gamepad;
    case ControlsChoice::Automatic:
        break;
    }
    switch (world.GetInput().LastDevice()) {
    case ew::InputDevice::KeyboardMouse:
        return Scheme::Keyboard;
    case ew::InputDevice::Touch:
        return Scheme::Touch;
    case ew::InputDevice::Gamepad:
        return Scheme::Gamepad;
    case ew::InputDevice::None:
        break;
    }
    return otherwise;
}

void ControlScheme::Switch(Scheme next) {
    scheme = next;
    Run* gm = run.Get();
    if (!gm) return;
    if (gm->PlayerData())
        gm->PlayerData()->controller.controllerType =
            next == Scheme::Keyboard ? ControllerType::Windows : ControllerType::Android;
    // The sticks show for touch alone; whatever the last device left on them is let go.
    for (const ew::CompRef<Joystick>& ref : gm->Sticks())
        if (Joystick* stick = ref.Get()) {
            stick->fire = false;
            stick->InputDir = {};
            stick->gameObject().SetActive(next == Scheme::Touch);
        }
}

void ControlScheme::OnFrameTick() {
    if (Scheme want = Wanted(); want != scheme) Switch(want);
    if (scheme == Scheme::Gamepad) FeedSticks();
}

void ControlScheme::FeedSticks() {
    Run* gm = run.Get();
    if (!gm) return;
    const auto& sticks = gm->Sticks();
    const ew::Input& input = world().GetInput();
    // SDL's stick axes grow downward; the sticks' directions are in the screen plane, y up.
    ew::Vec2 left{input.PadAxisValue("leftx"), 0.0f - input.PadAxisValue("lefty")};
    ew::Vec2 right{input.PadAxisValue("rightx"), 0.0f - input.PadAxisValue("righty")};
    if (!sticks.empty())
        if (Joystick* move = sticks[0].Get()) move->InputDir = ew::Vec3(OutsideDeadZone(left, deadZone));
    if (sticks.size() < 2) return;
    if (Joystick* aim = sticks[1].Get()) {
        // Like the touch aim stick, the aim keeps its last direction when the stick is let go.
        ew::Vec2 dir = OutsideDeadZone(right, deadZone);
        if (!(dir == ew::Vec2{})) aim->InputDir = ew::Vec3(dir);
        aim->fire = input.ActionHeld("fire");
    }
}

} // namespace game
