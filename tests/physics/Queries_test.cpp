// The physics queries the game asks about the scenery (solid colliders on static bodies): where a
// circle lies clear of it, and what a segment crosses first; and a velocity kept through a body's
// drag.

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "support/engine/Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ew::Vec2;
using test::TestWorld;

// A rock (static circle of radius 1 at the origin), a wall (static 2 x 4 box centred at (5, 0)), a
// ledge (2 x 2 at (3, 3)) making an inner corner with the wall at (4, 2), and, at x = -5, things that
// are not scenery: a kinematic solid, a static trigger, a static box on an object about to be
// destroyed. Boxes have Box2D's skin of 0.01.
const char* kScene = R"({"version": 1, "objects": [
  {"name": "Rock", "components": [{"type": "CircleCollider2D", "radius": 1}]},
  {"name": "Wall", "position": [5, 0], "components": [{"type": "BoxCollider2D", "size": [2, 4]}]},
  {"name": "Ledge", "position": [3, 3], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
  {"name": "Mover", "position": [-5, 3], "components": [
    {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "CircleCollider2D", "radius": 1}]},
  {"name": "Zone", "position": [-5, 0], "components": [{"type": "CircleCollider2D", "radius": 1, "isTrigger": true}]},
  {"name": "Doomed", "position": [-5, -3], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]}]})";

class Queries : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Loaded());
        w.W().Destroy(w.Obj("/Doomed"), 10);
        w.Frame(0.02f);
        w.S().Destroy(w.Obj("/Doomed")); // pending until the frame ends
    }
    ew::Physics& P() { return w.W().GetPhysics(); }
    TestWorld w{kScene};
};

struct ClearCase {
    const char* what;
    Vec2 at;
    float radius;
    Vec2 clear;
};

TEST_F(Queries, ACircleIsPushedTheShortestWayOutOfTheScenery) {
    const ClearCase cases[] = {
        {"a point in the rock", {0.3f, 0}, 0, {1, 0}},
        {"a circle overlapping the rock", {0, -1.2f}, 0.5f, {0, -1.5f}},
        {"a point in the wall, nearest its left face", {4.3f, 1}, 0, {3.99f, 1}},
        {"a point in the wall, nearest its top face", {5.2f, 1.8f}, 0, {5.2f, 2.01f}},
        {"a circle in the corner of wall and ledge, out of both", {3.8f, 1.8f}, 0.5f, {3.49f, 1.49f}},
        {"a point on free floor", {1, 3}, 0, {1, 3}},
        {"a kinematic solid is no scenery", {-5, 3}, 0, {-5, 3}},
        {"nor a trigger", {-5, 0}, 0, {-5, 0}},
        {"nor what is about to be destroyed", {-5, -3}, 0, {-5, -3}},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 out = P().ClearOfStatic(c.at, c.radius);
        if (c.at == c.clear) {
            EXPECT_EQ(out, c.clear) << "untouched, exactly";
            continue;
        }
        EXPECT_NEAR(out.x, c.clear.x, 1e-4f);
        EXPECT_NEAR(out.y, c.clear.y, 1e-4f);
    }
}

TEST_F(Queries, TheFirstShapeOnASegmentIsTheNearestItCrosses) {
    struct Case {
        const char* what;
        Vec2 from, to;
        const char* hit; ///< null: the way is clear
    };
    const Case cases[] = {
        {"through the rock to the wall", {-3, 0}, {8, 0}, "Rock"},
        {"back the other way", {8, 0}, {-3, 0}, "Wall"},
        {"passing 0.1 above the rock", {-3, 1.1f}, {3, 1.1f}, nullptr},
        {"grazing its top", {-3, 0.95f}, {3, 0.95f}, "Rock"},
        {"starting inside the rock, to free floor", {0, 0}, {0, -3}, nullptr},
        {"across the view: the ledge, in a cell of its own", {-12, 2.5f}, {12, 2.5f}, "Ledge"},
        {"through what is no scenery", {-8, 0}, {-2, 3}, nullptr},
        {"through the doomed box", {-7, -3}, {-3, -3}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ew::GameObject* hit = P().FirstStaticOnSegment(c.from, c.to);
        if (!c.hit) {
            EXPECT_EQ(hit, nullptr) << hit->name;
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name, c.hit);
    }
}

// A body with drag given a velocity through it each step covers exactly that velocity times the
// time, and reads back that velocity after the step; left alone, it slows.
TEST(VelocityThroughDrag, CoversExactlyItsVelocityAndSlowsWhenLeftAlone) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "Walker", "components": [
        {"type": "Rigidbody2D", "linearDrag": 8}, {"type": "CircleCollider2D", "radius": 0.4}]}]})");
    ASSERT_TRUE(w.Loaded());
    auto* body = w.Get<ew::Rigidbody2D>("/Walker");
    for (int step = 0; step < 50; ++step) {
        body->SetVelocityThroughDrag({3, 4});
        w.Frame(0.02f);
    }
    EXPECT_NEAR(w.Obj("/Walker")->Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(w.Obj("/Walker")->Position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(body->Velocity().Length(), 5.0f, 1e-4f);
    w.Frames(10, 0.02f);
    EXPECT_LT(body->Velocity().Length(), 2.0f) << "the drag stops it once nothing keeps it going";
}

} // namespace
