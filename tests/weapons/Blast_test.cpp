// The game's own blasts and bomb on the play scene: a blast hurts as far as it is drawn, no farther,
// and a bomb dropped at the player's feet is drawn above the player, so it can be seen burning.

#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "engine/core/Assets.h"
#include "items/Item.h"
#include "support/LivePlay.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::LivePlay;

constexpr float kTough = 1000; // health no blast here takes away

// A grunt (radius 0.38) that stands where it is put and outlasts any blast.
game::Enemy* StandingGrunt(LivePlay& p, ew::Vec2 at) {
    ew::GameObject* grunt = p.Spawn("templates/enemies/grunt", at);
    if (!grunt) return nullptr;
    grunt->GetComponent<game::OriginalEnemy>()->SetEnabled(false);
    auto* health = grunt->GetComponent<game::Enemy>();
    health->curHealth = kTough;
    return health;
}

float Authored(LivePlay& p, const std::string& path, bool bomb) {
    ew::LoadContext ctx(&p.w->W(), "test");
    ew::Template t = p.w->W().Assets().Load<ew::TemplateAsset>(path, ctx);
    EXPECT_TRUE(t && t->prototype) << path;
    if (!t || !t->prototype) return 0;
    return bomb ? t->prototype->GetComponent<game::Bomb>()->radius
                : t->prototype->GetComponent<game::Bullet>()->radius;
}

// The picture's radius in world units: half the frame's width times the look's scale.
float DrawnRadius(const ew::GameObject& blast) {
    const game::Explosion* e = blast.GetComponent<game::Explosion>();
    const ew::SpriteRenderer* look = e ? e->look.Get() : nullptr;
    if (!look || !look->sprite) return 0;
    return look->sprite->WorldSize().x / 2 * look->gameObject().Scale().x;
}

struct BlastCase {
    const char* name;
    const char* source; ///< the template whose radius the blast takes
    bool bomb;          ///< the stored bomb, blasting by its fuse; else the launcher's rocket
};

class Blasts : public ::testing::TestWithParam<BlastCase> {};

// A grunt whose body the drawn blast covers is hurt; one just beyond it is not (the blast used to
// hurt at twice its radius, as far again as it was drawn).
TEST_P(Blasts, HurtAsFarAsTheyAreDrawn) {
    const BlastCase c = GetParam();
    LivePlay p;
    p.Shield();
    p.PlacePlayer({0, 12});
    const float radius = Authored(p, c.source, c.bomb);
    ASSERT_GT(radius, 1.0f);
    const float reach = radius + 0.38f; // the grunt's body touches the blast's circle
    game::Enemy* near = StandingGrunt(p, {reach - 0.5f, 0});
    game::Enemy* far = StandingGrunt(p, {-(reach + 0.5f), 0});
    ASSERT_TRUE(near && far);

    if (c.bomb) {
        ASSERT_NE(p.Spawn(c.source, {0, 0}), nullptr);
        p.Seconds(2.2f); // the fuse
    } else {
        // Where a rocket meets something: an explosion with the rocket's damage and radius.
        ew::GameObject* blast = p.Spawn("templates/weapons/explosion", {0, 0});
        ASSERT_NE(blast, nullptr);
        blast->GetComponent<game::Explosion>()->damageAmount = 6;
        blast->GetComponent<game::Explosion>()->radius = radius;
        p.w->W().Destroy(blast, 0.25f);
        p.Steps(3);
    }
    ew::GameObject* blast = p.w->Obj("/Explosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(DrawnRadius(*blast), radius, 1e-4f) << "drawn as large as it hurts";
    p.Seconds(0.5f);
    EXPECT_LT(near->curHealth, kTough) << "within the drawn blast";
    EXPECT_EQ(far->curHealth, kTough) << "beyond the drawn blast";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Blasts,
                         ::testing::Values(BlastCase{"Bomb", "templates/weapons/bomb", true},
                                           BlastCase{"Rocket", "templates/weapons/rocket", false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(BombLook, ADroppedBombIsDrawnAboveThePlayer) {
    LivePlay p;
    for (auto& row : p.gm->dataManager->shopData.items)
        if (row.name == "Bomb") row.count = 1;
    p.w->Get<game::ItemEvent>("/Controller")->UseItem("Bomb");
    p.Steps(1);
    ew::GameObject* bomb = p.w->Obj("/Bomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->Position(), p.Player()->Position()) << "at the player's feet";
    const int order = bomb->GetComponent<ew::SpriteRenderer>()->sortingOrder;
    std::vector<ew::SpriteRenderer*> player;
    p.Player()->CollectInChildren(player);
    ASSERT_FALSE(player.empty());
    for (const ew::SpriteRenderer* look : player)
        EXPECT_GT(order, look->sortingOrder) << look->gameObject().name << " covers the bomb";
}

} // namespace
