// Storage crates: broken by the player's touch only and once, one pickup lying still or, in coin mode,
// a random handful thrown out; every released pickup waits 0.4 s before it can be taken.

#include "items/ItemField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using itemfield::ItemField;

namespace {

/// Pickups released by breaking one crate of `crate` at (10, 0); leaves the field clear again.
std::vector<ew::GameObject*> Break(ItemField& f, const std::string& crate) {
    f.MovePlayer({0, 0, 0});
    f.Spawn(crate, {10, 0, 0});
    f.Steps(1);
    f.MovePlayer({9.4f, 0, 0}); // the player's circle overlaps the box by a little
    f.Steps(1);
    std::vector<ew::GameObject*> out;
    for (ew::GameObject* o : f.w.S().FindAllWithTag("Item"))
        if (!o->PendingDestroy()) out.push_back(o);
    return out;
}

void Clear(ItemField& f) {
    f.ClearItems();
    f.MovePlayer({0, 0, 0});
    f.Steps(1);
}

TEST(Crate, APlainCrateReleasesOnePickupLyingStillWhereItStood) {
    ItemField f;
    f.Start();
    std::vector<ew::GameObject*> released = Break(f, "templates/crate");
    EXPECT_EQ(f.Count("Crate"), 0) << "removed at the end of the frame";
    ASSERT_EQ(released.size(), 1u);
    ew::GameObject* pickup = released.front();
    EXPECT_TRUE(pickup->name == "Coin" || pickup->name == "Heart") << pickup->name;
    EXPECT_EQ(pickup->Position(), (ew::Vec3{10, 0, 0}));
    EXPECT_GT(pickup->GetComponent<game::Item>()->Eff.timeDelay, 0.35f) << "0.4 s, counting down";
    f.Steps(20);
    EXPECT_EQ(pickup->Position(), (ew::Vec3{10, 0, 0})) << "no impulse";
    EXPECT_EQ(f.Shop().coin, 0) << "under the player, not taken without a new touch";
}

TEST(Crate, OnlyThePlayerBreaksIt) {
    ItemField f;
    f.Start();
    f.Spawn("templates/crate", {-5, 0, 0});
    f.Spawn("templates/rock", {-5.6f, 0, 0});
    f.Steps(10);
    EXPECT_EQ(f.Count("Crate"), 1);
    EXPECT_TRUE(f.w.S().FindAllWithTag("Item").empty());
}

TEST(Crate, CoinCratesReleaseBetweenHalfTheirCountAndOneLess) {
    struct Case {
        const char* crate;
        int least, most;
        double mean; // (count - 1 - i) / (count - count / 2) for each placement i past count / 2
    };
    const Case cases[] = {{"templates/coin_crate10", 5, 9, 6.5104}, {"templates/coin_crate3", 1, 2, 1.5}};
    const int kCrates = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crate);
        ItemField f({}, 7);
        f.Start();
        std::map<int, int> histogram;
        double total = 0;
        float fastest = 0;
        for (int n = 0; n < kCrates; ++n) {
            std::vector<ew::GameObject*> released = Break(f, c.crate);
            histogram[static_cast<int>(released.size())] += 1;
            total += static_cast<double>(released.size());
            for (ew::GameObject* p : released) {
                ASSERT_GT(p->GetComponent<game::Item>()->Eff.timeDelay, 0.35f);
                ew::Vec2 v = p->GetComponent<ew::Rigidbody2D>()->Velocity();
                // At most 3.35 per axis on a body of 0.5 kg.
                ASSERT_LE(std::fabs(v.x), 6.7f + 1e-4f);
                ASSERT_LE(std::fabs(v.y), 6.7f + 1e-4f);
                fastest = std::max(fastest, v.Length());
            }
            Clear(f);
        }
        EXPECT_EQ(histogram.begin()->first, c.least);
        EXPECT_EQ(histogram.rbegin()->first, c.most);
        EXPECT_EQ(static_cast<int>(histogram.size()), c.most - c.least + 1)
            << "every count in between occurs";
        EXPECT_NEAR(total / kCrates, c.mean, 0.25);
        EXPECT_GT(fastest, 1.0f) << "thrown out";
    }
}

TEST(Crate, ACoinCrateWithCountOneOrZeroReleasesNothingButBreaks) {
    for (const char* crate : {"templates/coin_crate0", "templates/coin_crate1"}) {
        SCOPED_TRACE(crate);
        ItemField f;
        f.Start();
        EXPECT_TRUE(Break(f, crate).empty());
        EXPECT_EQ(f.Count("CoinCrate"), 0);
    }
}

TEST(Crate, ASecondContactInTheSameFrameReleasesNothing) {
    // The lidded crates have two boxes: one touch of the player is two contacts in one step.
    ItemField f({}, 3);
    f.Start();
    EXPECT_EQ(Break(f, "templates/lidded_crate").size(), 1u);
    EXPECT_EQ(f.Count("LiddedCrate"), 0);
    Clear(f);
    for (int n = 0; n < 20; ++n) {
        size_t released = Break(f, "templates/lidded_coin_crate").size();
        ASSERT_GE(released, 5u);
        ASSERT_LE(released, 9u) << "one load only";
        Clear(f);
    }
}

TEST(Crate, StaysInsideTheArena) {
    ItemField f;
    f.Start();
    ew::GameObject* crate = f.Spawn("templates/crate", {40, -35, 0});
    f.Steps(1);
    EXPECT_EQ(crate->Position(), (ew::Vec3{31, -31, 0}));
}

} // namespace
