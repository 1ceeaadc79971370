/*
 * Turns hits and health changes into HUD feedback. Flash raises four edge levels, the frame tick
 * lowers them by elapsed time, and both end in Show, which writes them into the images' alpha.
 * DrainBar needs no call on a hit: it compares the health fill with last frame's value and moves a
 * second fill after it.
 */
#include "player/HitHud.h"

#include "data/PlayerSettings.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <array>

namespace game {

// ---------------------------------------------------------------- EdgeFlash

void EdgeFlash::Describe(ew::TypeInfo<EdgeFlash>& t) {
    t.Field("left", &EdgeFlash::left)
        .Field("right", &EdgeFlash::right)
        .Field("top", &EdgeFlash::top)
        .Field("bottom", &EdgeFlash::bottom)
        .Field("color", &EdgeFlash::color)
        .Field("fullDamage", &EdgeFlash::fullDamage)
        .AtLeast(0)
        .Field("fadeSeconds", &EdgeFlash::fadeSeconds)
        .AtLeast(0)
        .State("levels", &EdgeFlash::levels);
}

void EdgeFlash::Flash(ew::Vec2 direction, float damage) {
    const float amount = Scale(PrefsOf(world()).values.damageFlash) *
                         std::clamp(fullDamage > 0 ? damage / fullDamage : 1.0f, 0.0f, 1.0f);
    if (!(amount > 0)) return;
    // Damage 10 against fullDamage 20 gives 0.5 before the setting's scale; from direction (3, 4),
    // normalised to (0.6, 0.8), the right edge gets 0.3 and the top 0.4.
    const ew::Vec2 d = direction.Normalized();
    // A hit from no side in particular lights every edge.
    const std::array<float, 4> share = d == ew::Vec2{}
                                           ? std::array<float, 4>{1, 1, 1, 1}
                                           : std::array<float, 4>{std::max(0.0f, -d.x), std::max(0.0f, d.x),
                                                                  std::max(0.0f, d.y), std::max(0.0f, -d.y)};
    levels.resize(share.size());
    // Taking the larger value keeps a weak hit from dimming a stronger flash that is still fading.
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = std::max(levels[i], amount * share[i]);
    Show();
}

void EdgeFlash::OnFrameTick() {
    const float fade = fadeSeconds > 0 ? FrameDelta() / fadeSeconds : 1.0f;
    for (float& level : levels) level = std::max(0.0f, level - fade);
    Show();
}

void EdgeFlash::Show() {
    const std::array<ew::Image*, 4> sides{left.Get(), right.Get(), top.Get(), bottom.Get()};
    for (size_t i = 0; i < sides.size() && i < levels.size(); ++i)
        if (ew::Image* side = sides[i]) side->color = {color.r, color.g, color.b, color.a * levels[i]};
}

// ---------------------------------------------------------------- DrainBar

void DrainBar::Describe(ew::TypeInfo<DrainBar>& t) {
    t.Field("health", &DrainBar::health)
        .Field("drain", &DrainBar::drain)
        .Field("drainSeconds", &DrainBar::drainSeconds)
        .AtLeast(0)
        .State("followed", &DrainBar::followed)
        .State("left", &DrainBar::left);
}

void DrainBar::OnFrameTick() {
    const ew::Image* bar = health.Get();
    ew::Image* behind = drain.Get();
    if (!bar || !behind) return;
    const float target = bar->FillAmount();
    // Compared before followed is overwritten, or no loss would be seen; a further loss restarts
    // the full time.
    if (target < followed) left = drainSeconds;
    followed = target;
    float shown = behind->FillAmount();
    // Also keeps the division below from meeting a zero time.
    if (target >= shown || left <= 0) {
        shown = target;
    } else {
        const float dt = FrameDelta();
        // The rest of the gap closes evenly over the time left.
        shown += (target - shown) * std::min(1.0f, dt / left);
        // Shrinking the time along with the gap keeps the steps equal: from 1 to 0.6 with 0.5 s
        // left, 0.1 s frames move 0.08 each.
        left -= dt;
    }
    behind->SetFillAmount(shown);
}

} // namespace game
