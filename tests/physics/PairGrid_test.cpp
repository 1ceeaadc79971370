// The grid of boxes behind the physics service's own pair pass, against a plain search of every box:
// through random inserts, moves (small steps, jumps across the world, boxes growing over many cells),
// removals and queries, every box that overlaps a query on a wanted layer is reported exactly once,
// and no other. The world is wider than the grid's table, so cells far apart share buckets.

#include "physics/PairGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

struct Box {
    b2AABB aabb;
    uint8_t layer;
    ew::PairGrid::Cells cells;
    bool live = false;
};

b2AABB Around(float x, float y, float hx, float hy) {
    b2AABB b;
    b.lowerBound.Set(x - hx, y - hy);
    b.upperBound.Set(x + hx, y + hy);
    return b;
}

bool Overlap(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
           a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
}

TEST(PairGrid, ReportsEveryOverlapOnceThroughMovesAndRemovals) {
    ew::PairGrid grid(1.0f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-40, 40), small(0.05f, 0.6f), step(-0.4f, 0.4f), unit(0, 1);
    std::vector<Box> boxes(300);
    auto size = [&] {
        // Mostly shots and enemies; now and then a wall many cells long.
        return unit(rng) < 0.05f ? std::make_pair(small(rng) * 30, small(rng))
                                 : std::make_pair(small(rng), small(rng));
    };
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        for (uint32_t id = 0; id < boxes.size(); ++id) {
            Box& b = boxes[id];
            float r = unit(rng);
            if (!b.live) {
                if (r < 0.3f) {
                    auto [hx, hy] = size();
                    b.aabb = Around(pos(rng), pos(rng), hx, hy);
                    b.layer = static_cast<uint8_t>(id % 3);
                    grid.Insert(id, b.layer, b.aabb, b.cells);
                    b.live = true;
                }
            } else if (r < 0.05f) {
                grid.Remove(id, b.cells);
                b.live = false;
            } else if (r < 0.08f) { // a jump, and maybe a new size
                auto [hx, hy] = size();
                b.aabb = Around(pos(rng), pos(rng), hx, hy);
                grid.Move(id, b.aabb, b.cells);
            } else { // a step, often within its cells
                float dx = step(rng), dy = step(rng);
                b.aabb.lowerBound += b2Vec2(dx, dy);
                b.aabb.upperBound += b2Vec2(dx, dy);
                grid.Move(id, b.aabb, b.cells);
            }
        }
        for (int q = 0; q < 20; ++q) {
            // Now and then a query wider than the table's 64 cells, which passes over the same
            // buckets more than once.
            b2AABB query = q % 10 == 0 ? Around(pos(rng), pos(rng), 50, small(rng) * 3)
                                       : Around(pos(rng), pos(rng), small(rng) * 3, small(rng) * 3);
            uint16_t layers = static_cast<uint16_t>(1 + rng() % 7);
            std::map<uint32_t, int> reported;
            grid.Query(query, layers, [&](uint32_t id) { ++reported[id]; });
            for (auto [id, n] : reported) {
                ASSERT_EQ(n, 1) << "box " << id << " reported twice";
                ASSERT_TRUE(boxes[id].live) << "removed box " << id << " reported";
                ASSERT_TRUE(Overlap(boxes[id].aabb, query)) << "box " << id << " reported, not met";
                ASSERT_TRUE(layers & (1u << boxes[id].layer)) << "box " << id << " on an unwanted layer";
            }
            for (uint32_t id = 0; id < boxes.size(); ++id) {
                const Box& b = boxes[id];
                if (b.live && (layers & (1u << b.layer)) && Overlap(b.aabb, query)) {
                    ASSERT_TRUE(reported.count(id))
                        << "overlapping box " << id << " missed in round " << round;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000) << "the test should meet many overlaps";
}

TEST(PairGrid, BoxesFarOutOrNotANumberAreStillFoundAndRemoved) {
    ew::PairGrid grid(1.0f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        b2AABB box;
    };
    std::vector<Case> cases = {{Around(1e30f, -1e30f, 1, 1)}, {Around(nan, 0, 1, 1)}, {Around(0, 0, inf, 1)}};
    std::vector<ew::PairGrid::Cells> cells(cases.size());
    for (uint32_t i = 0; i < cases.size(); ++i) grid.Insert(i, 0, cases[i].box, cells[i]);
    std::map<uint32_t, int> seen;
    grid.Query(Around(0, 0, 1e31f, 1e31f), 1, [&](uint32_t id) { ++seen[id]; });
    for (uint32_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seen[i], 1) << "case " << i;
    for (uint32_t i = 0; i < cases.size(); ++i) grid.Remove(i, cells[i]);
    seen.clear();
    grid.Query(Around(0, 0, 1e31f, 1e31f), 1, [&](uint32_t id) { ++seen[id]; });
    EXPECT_TRUE(seen.empty());
}

} // namespace
