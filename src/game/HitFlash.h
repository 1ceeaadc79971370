#pragma once
// The flash of a hit, the same for the player and the enemies: the look turns red and, 0.05 s of
// game time later, white again.

#include "engine/Render2D.h"
#include "engine/Routine.h"

namespace game {

inline constexpr ew::Color kHitFlashColor{1, 0, 0, 1};
inline constexpr ew::Color kHitRestColor{1, 1, 1, 1};
inline constexpr float kHitFlashSeconds = 0.05f;

/// The flash as a timed routine. `look()` gives the renderer to tint, or null for none; it is asked
/// again for the return to white (the look may have gone meanwhile), and white replaces whatever
/// tint the renderer had. Overlapping flashes each turn it white at their own end.
template <class LookFn>
ew::Routine HitFlash(LookFn look) {
    if (ew::SpriteRenderer* sr = look()) sr->color = kHitFlashColor;
    co_await ew::WaitSeconds{kHitFlashSeconds};
    if (ew::SpriteRenderer* sr = look()) sr->color = kHitRestColor;
}

} // namespace game
