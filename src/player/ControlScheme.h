#pragma once
// Which controls steer the run, switched while it plays: keyboard and mouse, the on-screen sticks,
// or a gamepad. The gamepad drives the same two sticks the touch controls do (a direction of length
// up to 1, and the aim stick's fire flag), so movement and the weapon read it exactly as touch.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace game {

class Run;

/// On the run controller's object, beside GameManager. It sits on the scene's first object, so its
/// frame tick writes the sticks before the player's movement and weapon read them in that frame.
///
/// The controls in force: the engine setting `controls` (the --controls flag) when it names one,
/// else the player's choice in the settings, where Automatic follows the device used last (until
/// one is used, the data asset's controller type holds). Keyboard and mouse is controller type
/// Windows; the sticks and the gamepad are Android. The on-screen sticks show only for touch.
class ControlScheme final : public ew::Component {
public:
    enum class Scheme { Keyboard, Touch, Gamepad };
    /// A stick pushed less than this far (of 1) reads as at rest; beyond it the length grows from 0
    /// to 1 over the rest of the way.
    float deadZone = 0.2f;
    static void Describe(ew::TypeInfo<ControlScheme>& t);

    Scheme Current() const { return scheme; }
    /// The controls in force by the rule above; `otherwise` while nothing decides (no device used).
    static Scheme InForce(ew::World& world, Scheme otherwise);
    /// The controls a screen speaks of: those of `run` (the scene's ControlScheme) where there is
    /// one, else the rule above (keyboard and mouse until a device decides), as in the menu.
    static Scheme Shown(ew::World& world, const ControlScheme* run);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    Scheme Wanted() const;
    void Switch(Scheme next);
    void FeedSticks();

    ew::CompRef<Run> run;
    Scheme scheme = Scheme::Keyboard;
};

} // namespace game

template <>
struct ew::EnumNames<game::ControlScheme::Scheme> {
    static constexpr std::pair<game::ControlScheme::Scheme, const char*> values[] = {
        {game::ControlScheme::Scheme::Keyboard, "Keyboard"},
        {game::ControlScheme::Scheme::Touch, "Touch"},
        {game::ControlScheme::Scheme::Gamepad, "Gamepad"}};
};
