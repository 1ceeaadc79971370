/*
 * Keeps a fixed pool of arrow objects and hands them out afresh each physics step. The first tick
 * fills the pool with hidden markers; each step then walks the tagged enemies, gives the next
 * marker to each one that qualifies, and hides the rest of the pool. Markers are not tied to an
 * enemy, so the same one may point at another enemy in the next step.
 */
#include "enemies/EdgeMarkers.h"

#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/Render2D.h"

#include <algorithm>
#include <cmath>

namespace game {

void EdgeMarkers::Describe(ew::TypeInfo<EdgeMarkers>& t) {
    t.Field("arrow", &EdgeMarkers::arrow)
        .Field("sortingOrder", &EdgeMarkers::sortingOrder)
        .Field("count", &EdgeMarkers::count)
        .Range(0, 64)
        .Field("chaserColor", &EdgeMarkers::chaserColor)
        .Field("shooterColor", &EdgeMarkers::shooterColor)
        .Field("inset", &EdgeMarkers::inset)
        .Range(0, 10)
        .Field("fadeDistance", &EdgeMarkers::fadeDistance)
        .Range(0.01, 100)
        .Field("playScreen", &EdgeMarkers::playScreen);
}

void EdgeMarkers::OnFirstTick() {
    for (int i = 0; i < count; ++i) {
        ew::GameObject* m = scene().CreateObject("EdgeMarker", &gameObject());
        auto* look = m->AddComponent<ew::SpriteRenderer>();
        look->sprite = arrow;
        look->sortingOrder = sortingOrder;
        m->SetActive(false);
        scene().Activate(m);
        markers_.emplace_back(m);
    }
}

void EdgeMarkers::HideFrom(size_t from) {
    for (size_t i = from; i < markers_.size(); ++i)
        if (ew::GameObject* m = markers_[i].Get(); m && m->ActiveSelf()) m->SetActive(false);
}

void EdgeMarkers::OnPhysicsTick() {
    const ew::Camera* cam = gameObject().GetComponent<ew::Camera>();
    const ew::GameObject* screen = playScreen.Get();
    if (!cam || !screen || !screen->ActiveInHierarchy()) return HideFrom(0);

    const ew::Vec2 centre = gameObject().Position().xy();
    const float halfH = cam->ViewHalfHeight(), halfW = halfH * cam->Aspect();
    scene().FindAllWithTag("Enemy", enemies_);
    size_t used = 0;
    for (ew::GameObject* enemy : enemies_) {
        // When the pool runs out, the enemies later in the list go unmarked, however near they
        // are.
        if (used == markers_.size()) break;
        // Shooters always (they keep their distance, often out of view); chasers while they walk in.
        const ShootEnemy* shooter = enemy->GetComponent<ShootEnemy>();
        const OriginalEnemy* chaser = shooter ? nullptr : enemy->GetComponent<OriginalEnemy>();
        if (!shooter && !(chaser && chaser->Enabled())) continue;
        const ew::Vec2 d = enemy->Position().xy() - centre;
        // The larger overshoot of the two axes, positive once the enemy's position is past either
        // edge: with half sizes 8 and 5, an offset of (10, 3) gives max(2, -2) = 2.
        const float beyond = std::max(std::abs(d.x) - halfW, std::abs(d.y) - halfH);
        if (beyond <= 0) continue; // in view: no marker
        ew::GameObject* m = markers_[used].Get();
        if (!m) continue;
        ++used;
        // Where the line from the view's centre to the enemy leaves the view, moved in by `inset`.
        const float reachX = std::max(halfW - inset, 0.0f), reachY = std::max(halfH - inset, 0.0f);
        // The axis that meets its limit first sets the scale: with an inset of 0.8, that offset
        // gives min(7.2 / 10, 4.2 / 3) = 0.72, so the marker sits at (7.2, 2.16). An axis with no
        // offset sets no limit.
        const float s =
            std::min(d.x != 0 ? reachX / std::abs(d.x) : 1e9f, d.y != 0 ? reachY / std::abs(d.y) : 1e9f);
        m->SetLocalPosition({d.x * s, d.y * s, 0});
        m->SetRotation(std::atan2(d.y, d.x) * ew::kDegPerRad);
        ew::Color c = shooter ? shooterColor : chaserColor;
        // Half a unit beyond the edge with a `fadeDistance` of 1 gives half the colour's own
        // alpha.
        c.a *= std::clamp(beyond / fadeDistance, 0.0f, 1.0f);
        if (auto* look = m->GetComponent<ew::SpriteRenderer>()) look->color = c;
        if (!m->ActiveSelf()) m->SetActive(true);
    }
    // Turns off markers left over from a step that needed more.
    HideFrom(used);
}

} // namespace game
