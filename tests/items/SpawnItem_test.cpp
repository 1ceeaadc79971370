// The item spawner: batches of countItemSpawn placements itemSpawnTime apart on the border of the
// view, a full batch waiting for an arena clear of items, and a timer that lands exactly on the
// interval.

#include "items/ItemField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using itemfield::ItemField;

namespace {

/// Steps frames of `dt` and records the frame number of every placement (a new object tagged
/// "Item"), up to `frames` frames.
struct Recorder {
    ItemField& f;
    int frame = 0;
    std::vector<int> placed;
    std::vector<ew::Vec3> where;

    void Run(int frames, float dt = ItemField::kStep) {
        for (int i = 0; i < frames; ++i) {
            std::set<ew::GameObject*> before;
            for (ew::GameObject* o : f.w.S().FindAllWithTag("Item")) before.insert(o);
            f.w.Frame(dt);
            ++frame;
            for (ew::GameObject* o : f.w.S().FindAllWithTag("Item"))
                if (!before.count(o) && !o->PendingDestroy()) {
                    placed.push_back(frame);
                    where.push_back(o->Position());
                }
        }
    }
};

itemfield::Setup Batch(int count) {
    itemfield::Setup s;
    s.countItemSpawn = count;
    return s;
}

// 5 s of 0.02 s frames, and the first frame with the timer strictly above 5 s.
constexpr int kInterval = 251;

TEST(SpawnItem, ABatchOfOneClosesAtOnceInAnEmptyArenaAndThenWaitsForAClearArena) {
    ItemField f(Batch(1));
    f.Start();
    Recorder r{f};
    r.Run(2000);
    ASSERT_EQ(r.placed.size(), 2u) << "the second placement found the first item lying there";
    EXPECT_NEAR(r.placed[0], kInterval, 2);
    EXPECT_NEAR(r.placed[1] - r.placed[0], kInterval, 1) << "the next item follows one interval later";

    // Clearing the arena opens a new batch; the timer has long run, so the item follows at once.
    f.ClearItems();
    const int cleared = r.frame;
    r.Run(5);
    ASSERT_EQ(r.placed.size(), 3u);
    EXPECT_LE(r.placed[2] - cleared, 3);
}

TEST(SpawnItem, ABatchOfThreeFillsThenWaitsUntilNoItemIsLeft) {
    ItemField f(Batch(3));
    f.Start();
    Recorder r{f};
    r.Run(4 * kInterval + 1000);
    ASSERT_EQ(r.placed.size(), 3u);
    EXPECT_NEAR(r.placed[1] - r.placed[0], kInterval, 1);
    EXPECT_NEAR(r.placed[2] - r.placed[1], kInterval, 1);

    f.ClearItems();
    r.Run(3 * kInterval + 10);
    EXPECT_EQ(r.placed.size(), 6u) << "a whole new batch";
}

TEST(SpawnItem, ABatchWhoseOtherItemsWereTakenClosesWithItsLastPlacement) {
    ItemField f(Batch(3));
    f.Start();
    Recorder r{f};
    while (r.placed.size() < 2 && r.frame < 2000) r.Run(1);
    ASSERT_EQ(r.placed.size(), 2u);
    f.ClearItems(); // the first two are taken before the third is placed
    r.Run(1);
    while (r.placed.size() < 3 && r.frame < 4000) r.Run(1);
    ASSERT_EQ(r.placed.size(), 3u);
    r.Run(kInterval + 5);
    ASSERT_EQ(r.placed.size(), 4u) << "the third closed the batch; a fourth follows an interval later";
    EXPECT_NEAR(r.placed[3] - r.placed[2], kInterval, 1);
}

TEST(SpawnItem, ItemsLandOnTheBorderOfTheViewStartingOnTheRight) {
    itemfield::Setup s = Batch(10);
    ItemField f(s, 11);
    f.Start();
    Recorder r{f};
    r.Run(10 * kInterval + 20);
    ASSERT_EQ(r.where.size(), 10u);
    std::set<int> edges;
    for (size_t i = 0; i < r.where.size(); ++i) {
        const ew::Vec3 p = r.where[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.z, 0);
        EXPECT_LE(std::fabs(p.x), 16 + 1e-4f);
        EXPECT_LE(std::fabs(p.y), 9 + 1e-4f);
        int edge = std::fabs(p.x - 16) < 1e-4f   ? 0
                   : std::fabs(p.x + 16) < 1e-4f ? 1
                   : std::fabs(p.y + 9) < 1e-4f  ? 2
                   : std::fabs(p.y - 9) < 1e-4f  ? 3
                                                 : -1;
        EXPECT_NE(edge, -1) << p.x << ", " << p.y;
        if (i == 0) {
            EXPECT_EQ(edge, 0) << "the first placement of a run is on the right";
        }
        edges.insert(edge);
    }
    EXPECT_GE(edges.size(), 3u) << "the edge is drawn anew for each placement";
}

TEST(SpawnItem, AnEmptyListPlacesNothingButStillCountsTheBatch) {
    itemfield::Setup s = Batch(2);
    s.iso = itemfield::json::array();
    ItemField f(s);
    f.Start();
    game::SpawnItem* spawner = f.Spawner();
    Recorder r{f};
    r.Run(kInterval + 2);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_EQ(itemfield::Dumped(*spawner, "currentItemSpawn"), 1);
    EXPECT_LT(itemfield::Dumped(*spawner, "rate").get<float>(), 0.1f) << "the step restarted the timer";
}

TEST(SpawnItem, ATimerLandingExactlyOnTheIntervalStillPlaces) {
    // Frames of 1/16 s add up to exactly 5 s after 80 frames: the timer sits on the interval itself.
    ItemField f(Batch(1));
    f.Start();
    game::SpawnItem* spawner = f.Spawner();
    itemfield::SetState(*spawner, "rate", 0.0f);
    Recorder r{f};
    bool landed = false;
    while (r.frame < 400 && r.placed.size() < 3) {
        r.Run(1, 1.0f / 16);
        landed = landed || itemfield::Dumped(*spawner, "rate").get<float>() == 5.0f;
        if (!r.placed.empty() && r.placed.back() == r.frame) f.ClearItems();
    }
    EXPECT_TRUE(landed);
    ASSERT_EQ(r.placed.size(), 3u) << "placements keep coming";
    EXPECT_EQ(r.placed[1] - r.placed[0], 82) << "80 frames to 5 s, one to pass it, one to place";
    EXPECT_EQ(r.placed[2] - r.placed[1], 82);

    // Set on the value directly, with the batch open and the arena clear.
    f.ClearItems();
    f.Steps(1);
    itemfield::SetState(*spawner, "rate", 5.0f);
    const size_t before = r.placed.size();
    r.Run(2, 0.0f);
    EXPECT_EQ(r.placed.size(), before) << "no time passes at a frame of 0 s";
    r.Run(2, 1.0f / 16);
    EXPECT_EQ(r.placed.size(), before + 1);
}

} // namespace
