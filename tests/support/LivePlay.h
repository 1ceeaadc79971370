#pragma once
// The game's own play scene, run past its countdown, with nothing spawning by itself: the enemy and
// item spawners are switched off, so a test places what it needs directly (templates of the real
// content) and steps frames of exactly one physics step each. The player starts at the origin, the
// camera follows it.

#include "enemies/Waves.h"
#include "engine/core/Assets.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Render2D.h"
#include "flow/GameManager.h"
#include "items/Spawning.h"
#include "player/Character.h"
#include "player/Movement.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace test {

class LivePlay {
public:
    static constexpr float kStep = 0.02f; ///< the game's physics step

    explicit LivePlay(uint64_t seed = 1) : w(TestWorld::OnGameContent("PlayScene", seed)) {
        EXPECT_TRUE(w->Loaded());
        gm = w->Get<game::GameManager>("/Controller");
        EXPECT_NE(gm, nullptr);
        // The countdown hands over to play; then nothing spawns unless a test asks for it.
        for (int f = 0; f < 600 && gm && gm->playingSystem.isCount; ++f) Steps(1);
        EXPECT_FALSE(gm->playingSystem.isCount) << "the countdown never ended";
        Steps(2);
        Spawners(false);
    }

    std::unique_ptr<TestWorld> w;
    game::GameManager* gm = nullptr;

    /// Frames of exactly one physics step.
    void Steps(int n) { w->Frames(n, kStep); }
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
    /// The enemy and item spawners on or off.
    void Spawners(bool on) {
        if (auto* enemies = w->Get<game::SpawnEnemy>("/Controller")) enemies->SetEnabled(on);
        if (auto* items = w->Get<game::SpawnItem>("/Controller")) items->SetEnabled(on);
    }

    ew::GameObject* Player() { return w->Obj("/Player"); }
    game::Character& Health() { return *w->Get<game::Character>("/Player"); }
    game::Movement& Move() { return *w->Get<game::Movement>("/Player"); }
    /// Puts the player at `at` (and the camera, which follows it on the next step).
    void PlacePlayer(ew::Vec2 at) {
        Player()->SetPosition({at.x, at.y, 0});
        Steps(2);
    }
    /// No hit hurts the player for a long while (enemies still strike and fire).
    void Shield() { Health().protectionValue = 1e6f; }

    /// A copy of the template at `path` (a content path without ".json").
    ew::GameObject* Spawn(const std::string& path, ew::Vec2 at, float rotation = 0) {
        ew::LoadContext ctx(&w->W(), "test");
        auto t = w->W().Assets().Load<ew::TemplateAsset>(path, ctx);
        EXPECT_TRUE(ctx.Ok()) << path;
        return ctx.Ok() ? w->W().Spawn(t, {at.x, at.y, 0}, rotation) : nullptr;
    }

    /// Log lines so far that begin with `prefix`.
    int Logged(const std::string& prefix) {
        int n = 0;
        for (const ew::LogLine& line : w->Log().Lines()) n += line.text.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    /// The main camera's view as its lowest and highest corners, in world units.
    void View(ew::Vec2& lo, ew::Vec2& hi) {
        const ew::Camera* cam = ew::Camera::Main(w->S());
        ASSERT_NE(cam, nullptr);
        lo = cam->ViewportToWorldPoint({0, 0, 0}).xy();
        hi = cam->ViewportToWorldPoint({1, 1, 0}).xy();
    }
    bool InView(ew::Vec2 p) {
        ew::Vec2 lo, hi;
        View(lo, hi);
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

/// A circle of `radius` at `p` overlaps the scenery object `o` (a rock's circle or a pillar's box,
/// no rotation), by the shapes the content gives them.
inline bool Overlaps(const ew::GameObject& o, ew::Vec2 p, float radius) {
    const ew::Vec2 c = o.Position().xy();
    if (const auto* circle = o.GetComponent<ew::CircleCollider2D>()) {
        const ew::Vec2 d = p - c;
        const float r = circle->WorldRadius() + radius;
        return d.x * d.x + d.y * d.y < r * r - 1e-4f;
    }
    if (const auto* box = o.GetComponent<ew::BoxCollider2D>()) {
        const ew::Vec3 s = o.Scale();
        const float hx = box->Size().x * s.x / 2, hy = box->Size().y * s.y / 2;
        const float nx = std::clamp(p.x, c.x - hx, c.x + hx), ny = std::clamp(p.y, c.y - hy, c.y + hy);
        const float dx = p.x - nx, dy = p.y - ny;
        return dx * dx + dy * dy < radius * radius - 1e-4f || (dx == 0 && dy == 0);
    }
    return false;
}

} // namespace test
