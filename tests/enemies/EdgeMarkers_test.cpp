// Markers at the edge of the view for enemies out of it, on the play scene: where they stand, which
// way they point, their colours, their fading as the enemy comes in, and when there are none.

#include "enemies/EdgeMarkers.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "engine/render/Render2D.h"
#include "flow/GameManager.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using test::LivePlay;

std::vector<ew::GameObject*> Shown(LivePlay& p) {
    std::vector<ew::GameObject*> out;
    for (ew::GameObject* m : p.w->Obj("/Camera")->Children())
        if (m->name == "EdgeMarker" && m->ActiveSelf()) out.push_back(m);
    return out;
}

// A shooter that stands still where it is put (a shooter out of view is marked, walking or not).
ew::GameObject* Standing(LivePlay& p, const char* path, ew::Vec2 at) {
    ew::GameObject* e = p.Spawn(path, at);
    if (!e) return nullptr;
    if (auto* shooter = e->GetComponent<game::ShootEnemy>()) shooter->SetEnabled(false);
    return e;
}

TEST(EdgeMarkers, PointAtEnemiesOutOfViewFromTheEdgeInTheirKindsColour) {
    LivePlay p;
    p.Shield();
    const ew::Camera& cam = *ew::Camera::Main(p.w->S());
    const auto& markers = *p.w->Get<game::EdgeMarkers>("/Camera");
    const float halfH = cam.ViewHalfHeight(), halfW = halfH * cam.Aspect();
    const ew::Vec2 c = p.w->Obj("/Camera")->Position().xy();

    ASSERT_NE(Standing(p, "templates/enemies/gunner", {c.x + halfW + 6, c.y}), nullptr); // far right
    p.Steps(2);
    std::vector<ew::GameObject*> shown = Shown(p);
    ASSERT_EQ(shown.size(), 1u) << "the shooter out of view";
    EXPECT_NEAR(shown[0]->LocalPosition().x, halfW - markers.inset, 1e-3f) << "at the right edge";
    EXPECT_NEAR(shown[0]->LocalPosition().y, 0, 0.2f);
    EXPECT_NEAR(shown[0]->Rotation(), 0, 2) << "pointing right, at it";
    const auto* look = shown[0]->GetComponent<ew::SpriteRenderer>();
    EXPECT_EQ(look->color.r, markers.shooterColor.r);
    EXPECT_EQ(look->color.a, markers.shooterColor.a) << "well beyond the edge: not faded";

    // A chaser walking in from below and to the left: a second marker, the chaser's colour, pointing
    // down-left; it fades as the chaser reaches the edge.
    ew::GameObject* chaser = p.Spawn("templates/enemies/grunt", {c.x - halfW - 3, c.y - halfH - 3});
    ASSERT_NE(chaser, nullptr);
    p.Steps(1);
    shown = Shown(p);
    ASSERT_EQ(shown.size(), 2u);
    const ew::GameObject* down = shown[0]->LocalPosition().x < 0 ? shown[0] : shown[1];
    EXPECT_LT(down->LocalPosition().y, 0);
    const float r = std::fmod(down->Rotation() + 360.0f, 360.0f);
    EXPECT_GT(r, 180) << r;
    EXPECT_LT(r, 270) << r;
    EXPECT_EQ(down->GetComponent<ew::SpriteRenderer>()->color.g, markers.chaserColor.g);
    float lastAlpha = 2;
    bool faded = false;
    for (int step = 0; step < 600 && Shown(p).size() == 2; ++step) {
        const ew::GameObject* m = Shown(p)[0]->LocalPosition().x < 0 ? Shown(p)[0] : Shown(p)[1];
        float a = m->GetComponent<ew::SpriteRenderer>()->color.a;
        EXPECT_LE(a, lastAlpha + 1e-6f) << "it only fades as the chaser comes in";
        faded = faded || a < 0.5f * markers.chaserColor.a;
        lastAlpha = a;
        p.Steps(1);
    }
    EXPECT_TRUE(faded);
    EXPECT_EQ(Shown(p).size(), 1u) << "in view, the chaser has no marker";

    // A chaser that stands (the gameplay group off) is not closing in; and off the play screen
    // there are no markers at all.
    p.w->W().Destroy(chaser);
    ew::GameObject* idle = p.Spawn("templates/enemies/grunt", {c.x - halfW - 5, c.y});
    ASSERT_NE(idle, nullptr);
    idle->GetComponent<game::OriginalEnemy>()->SetEnabled(false);
    p.Steps(1);
    EXPECT_EQ(Shown(p).size(), 1u) << "only the shooter";
    p.gm->ChangeUI("Shop");
    p.Steps(1);
    EXPECT_EQ(Shown(p).size(), 0u) << "no markers over the shop";
}

} // namespace
