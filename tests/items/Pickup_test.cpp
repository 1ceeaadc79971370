// Pickups taken by walking over them: the player only, after the pickup delay, on a new contact;
// the sound object, the feedback with the pickup's sprite fading out, and the arena's bounds.

#include "items/ItemField.h"

#include <gtest/gtest.h>

#include <cmath>

using itemfield::ItemField;

namespace {

// Places pickups in a small world, moves the player or the pickup, and steps frames of 0.02 s to
// see when a pickup is taken and what it leaves behind. Taking hangs on a new contact with the
// player after the delay has run out, so several tests move the player away and step before coming
// back. Pointers to spawned objects are kept across steps and used only while the object is
// expected to exist. The helper here returns null for none and also for several objects of a name,
// so a non-null result proves there is exactly one.
ew::GameObject* Only(ItemField& f, const std::string& name) {
    std::vector<ew::GameObject*> all = f.All(name);
    return all.size() == 1 ? all.front() : nullptr;
}

TEST(Pickup, TakenOnTouchWithItsSoundFeedbackAndRemoval) {
    ItemField f;
    f.Start();
    ew::GameObject* coin = f.Spawn("templates/coin", {3, 0, 0});
    ASSERT_NE(coin, nullptr);
    // Taken now because the pickup is gone by the time its feedback can be compared with it.
    const ew::Asset<ew::Sprite> look = coin->GetComponent<ew::SpriteRenderer>()->sprite;
    f.Steps(2);
    ew::GameObject* sound = Only(f, "ItemSound");
    ASSERT_NE(sound, nullptr) << "made at the first tick";
    EXPECT_EQ(sound->Position(), (ew::Vec3{3, 0, 0}));
    EXPECT_EQ(f.Shop().coin, 0) << "out of reach";

    // The radii are 0.4 and 0.3, so contact needs a distance below 0.7: 0.2 here, 3 from the
    // origin.
    f.MovePlayer({3.2f, 0, 0});
    f.Steps(1);
    EXPECT_EQ(f.Shop().coin, 5);
    EXPECT_EQ(f.Score(), 10);
    EXPECT_EQ(f.w.Log().Count("Get Coin value : 5 Type : Count"), 1);
    EXPECT_EQ(f.Count("Coin"), 0) << "removed at the end of the frame";
    ew::AudioSource* source = sound->GetComponent<ew::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_NE(source->PlayingClip(), nullptr);
    EXPECT_EQ(source->PlayingClip()->assetPath, "sounds/pickup.wav");

    ew::GameObject* feedback = Only(f, "Feedback");
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->Position(), (ew::Vec3{3, 0, 0})) << "where the pickup was";
    EXPECT_EQ(feedback->GetComponent<ew::SpriteRenderer>()->sprite, look);

    // The sound object does not follow the pickup and outlives it by 1.5 s.
    f.Steps(70);
    // 70 steps are 1.4 s after the pickup, just short of the 1.5 s; the next ten reach 1.6 s.
    EXPECT_EQ(Only(f, "ItemSound"), sound);
    f.Steps(10);
    EXPECT_EQ(f.Count("ItemSound"), 0);
    EXPECT_EQ(f.Shop().coin, 5) << "taken once";
}

TEST(Pickup, RemovedWithoutBeingTakenItTakesItsSoundObjectAlong) {
    ItemField f;
    f.Start();
    ew::GameObject* coin = f.Spawn("templates/coin", {3, 0, 0});
    f.Steps(2);
    ASSERT_EQ(f.Count("ItemSound"), 1);
    f.w.W().Destroy(coin);
    // Destruction happens at the end of a frame, so the removal and its effect on the sound object
    // need steps to show.
    f.Steps(2);
    EXPECT_EQ(f.Count("Coin"), 0);
    EXPECT_EQ(f.Count("ItemSound"), 0) << "a sound object left behind would stay for good";
}

TEST(Pickup, OnlyThePlayerTakesIt) {
    ItemField f;
    f.Start();
    f.Spawn("templates/rock", {5, 0, 0});
    // Same spot as the rock, and this template has no delay, so only the check for the player can
    // keep the coin in place.
    f.Spawn("templates/coin", {5, 0, 0});
    f.Steps(30);
    EXPECT_EQ(f.Count("Coin"), 1);
    EXPECT_EQ(f.Shop().coin, 0);
    EXPECT_EQ(f.w.Log().Count("Get Coin"), 0);
}

TEST(Pickup, DroppedUnderThePlayerWaitsUntilThePlayerLeavesAndComesBack) {
    ItemField f;
    f.Start();
    ew::GameObject* coin = f.Spawn("templates/dropped_coin", {0, 0, 0});
    ASSERT_NE(coin, nullptr);
    f.Steps(50); // a second: the 0.4 s delay has long run out, but the player never left
    // Rules out the delay as the reason the coin is still there.
    EXPECT_LE(coin->GetComponent<game::Item>()->Eff.timeDelay, 0);
    EXPECT_EQ(f.Count("Coin"), 1);
    EXPECT_EQ(f.Shop().coin, 0);

    f.MovePlayer({4, 0, 0});
    f.Steps(2);
    EXPECT_EQ(f.Shop().coin, 0);
    // Uses the coin's current position, since it is a dynamic body and may not lie where it was
    // spawned.
    f.MovePlayer(coin->Position());
    f.Steps(1);
    EXPECT_EQ(f.Shop().coin, 5);
    EXPECT_EQ(f.Count("Coin"), 0);
}

TEST(Pickup, TouchedDuringItsDelayItIsNotTakenUntilANewTouch) {
    ItemField f;
    f.Start();
    ew::GameObject* coin = f.Spawn("templates/dropped_coin", {3, 0, 0});
    f.Steps(5);
    f.MovePlayer({3, 0, 0}); // 0.1 s in: the touch is ignored
    // 0.1 s plus 0.8 s is well past the 0.4 s delay, yet a contact begun during the delay does not
    // count later.
    f.Steps(40);
    EXPECT_EQ(f.Shop().coin, 0);
    f.MovePlayer({-3, 0, 0});
    // This step lets physics see the two apart. Without it the move back would continue the old
    // contact and the coin would stay.
    f.Steps(1);
    f.MovePlayer(coin->Position());
    f.Steps(1);
    EXPECT_EQ(f.Shop().coin, 5);
}

TEST(Feedback, ShowsTheFirstActiveLookRisesFadesAndGoesOnThe110thStep) {
    struct Case {
        const char* label;
        const char* pickup;
        const char* sprite;
    };
    // The second template holds an inactive child with the coin sprite ahead of the heart, which
    // sits two levels down, so a search that ignored the active state would show the wrong
    // picture.
    const Case cases[] = {
        {"look on the pickup itself", "templates/coin", "art/Coin.png"},
        {"look on a child, depth first, inactive ones skipped", "templates/child_look", "art/Heart.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ItemField f;
        f.Start();
        f.Spawn(c.pickup, {0, 0, 0});
        f.Steps(1); // taken in the first step after it appeared
        ew::GameObject* feedback = Only(f, "Feedback");
        ASSERT_NE(feedback, nullptr);
        ew::SpriteRenderer* renderer = feedback->GetComponent<ew::SpriteRenderer>();
        ASSERT_NE(renderer->sprite, nullptr);
        EXPECT_EQ(renderer->sprite->assetPath, c.sprite);
        // Full opacity in the frame it appears: fading starts with the following step, which makes
        // the powers below start at 1.
        ASSERT_EQ(renderer->color, (ew::Color{1, 1, 1, 1}));

        for (int step = 1; step <= 110; ++step) {
            f.Steps(1);
            if (step < 110) {
                // Also guards the renderer pointer, which belongs to this object and may be read
                // only while it exists.
                ASSERT_EQ(Only(f, "Feedback"), feedback) << "step " << step;
                // Each step keeps nine tenths of what is left, so the alpha is 0.9, 0.81, 0.729
                // and never reaches 0 by itself; the removal is a matter of time.
                ASSERT_NEAR(renderer->color.a, std::pow(0.9, step), 1e-5)
                    << "a tenth per step, step " << step;
                ASSERT_EQ(renderer->color.r, 1);
                // 1.5 units/s over 0.02 s is 0.03 a step, so step 10 is at 0.3.
                ASSERT_NEAR(feedback->Position().y, 0.03 * step, 1e-4) << "1.5 units/s, step " << step;
                ASSERT_EQ(feedback->Position().x, 0);
            } else {
                EXPECT_EQ(f.Count("Feedback"), 0) << "gone on step 110 (2.2 s)";
            }
        }
    }
}

TEST(Pickup, StaysInsideTheArena) {
    ItemField f;
    f.Start();
    ew::GameObject* flung = f.Spawn("templates/coin", {29, -29, 0});
    ew::GameObject* outside = f.Spawn("templates/coin", {40, 3, 0});
    // With a mass of 0.5 this gives 20 units/s on each axis, and a drag of 5 lets it slide about 4
    // units: from 29 to about 33, past the bound at 31.
    flung->GetComponent<ew::Rigidbody2D>()->AddImpulse({10, -10});
    f.Steps(150);
    EXPECT_NEAR(flung->Position().x, 31, 1e-3);
    EXPECT_NEAR(flung->Position().y, -31, 1e-3);
    // Only the axis that is out of bounds is corrected; y stays at 3.
    EXPECT_EQ(outside->Position(), (ew::Vec3{31, 3, 0}));
}

} // namespace
