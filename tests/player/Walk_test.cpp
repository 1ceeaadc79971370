// The game's own player on the play scene walks at exactly its speed, straight or diagonal, though
// its body has drag (which stops it once the movement lets go).

#include "engine/ui/Input.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::LivePlay;

struct WalkCase {
    const char* name;
    std::vector<std::string> keys;
    ew::Vec2 direction;
};

class PlayerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PlayerWalk, AtExactlyItsSpeed) {
    const WalkCase c = GetParam();
    LivePlay p;
    p.PlacePlayer({0, 0});
    ASSERT_GT(p.w->Get<ew::Rigidbody2D>("/Player")->LinearDrag(), 0) << "the case this is about";
    for (const std::string& k : c.keys) p.w->W().GetInput().KeyDown(k);
    p.Steps(5); // under way
    const ew::Vec2 from = p.Player()->Position().xy();
    p.Seconds(1);
    const ew::Vec2 walked = p.Player()->Position().xy() - from;
    const float speed = p.Move().speed;
    EXPECT_NEAR(walked.Length(), speed, speed * 0.002f) << "units walked in one second";
    const ew::Vec2 d = c.direction.Normalized();
    EXPECT_NEAR(walked.x, d.x * speed, speed * 0.002f);
    EXPECT_NEAR(walked.y, d.y * speed, speed * 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayerWalk,
                         ::testing::Values(WalkCase{"Right", {"d"}, {1, 0}}, WalkCase{"Down", {"s"}, {0, -1}},
                                           WalkCase{"UpRight", {"w", "d"}, {1, 1}},
                                           WalkCase{"UpLeft", {"w", "a"}, {-1, 1}}),
                         [](const auto& c) { return std::string(c.param.name); });

} // namespace
