#pragma once
// What the HUD shows of a hit on the player: red along the screen's edges on the side the hit came
// from (EdgeFlash), and the health just lost draining away behind the health fill (DrainBar).

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

#include <vector>

namespace game {

/// Four edge images on the play screen; a hit lights the ones facing where it came from, as strongly
/// as its damage against `fullDamage`, and they fade out over `fadeSeconds` of game time. How strong
/// follows the player's damage-flash setting: full, half, or not at all.
class EdgeFlash final : public ew::Component {
public:
    ew::CompRef<ew::Image> left, right, top, bottom;
    ew::Color color{1, 0, 0, 1}; ///< the flash's colour; its alpha is the most a side shows
    float fullDamage = 20;       ///< a hit of this damage or more lights its side fully
    float fadeSeconds = 0.35f;   ///< a full flash is gone after this long

    /// A hit of `damage` from `direction` (screen axes: +x right, +y up; zero: from everywhere).
    void Flash(ew::Vec2 direction, float damage);
    /// How strongly each side shows now, 0..1: left, right, top, bottom.
    const std::vector<float>& Levels() const { return levels; }
    static void Describe(ew::TypeInfo<EdgeFlash>& t);

private:
    void OnFrameTick() override;
    void Show();

    std::vector<float> levels = std::vector<float>(4, 0.0f);
};

/// A fill image behind the health fill that follows it down over `drainSeconds` after each loss,
/// and straight up when the health rises.
class DrainBar final : public ew::Component {
public:
    ew::CompRef<ew::Image> health; ///< the fill it follows
    ew::CompRef<ew::Image> drain;  ///< the fill it moves
    float drainSeconds = 0.5f;     ///< game time from a loss until the drain meets the health

    static void Describe(ew::TypeInfo<DrainBar>& t);

private:
    void OnFrameTick() override;

    float followed = 1; ///< the health fill last frame
    float left = 0;     ///< seconds until the drain meets the health
};

} // namespace game
