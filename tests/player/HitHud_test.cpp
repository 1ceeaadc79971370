// What the play screen's HUD shows of a hit on the player: red along the edges on the side the hit
// came from, as strong as the hit and the damage-flash setting allow, and the lost health draining
// away behind the health fill rather than vanishing at once.

#include "data/PlayerSettings.h"
#include "engine/ui/UiComponents.h"
#include "player/HitHud.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using test::LivePlay;

// The order matters: `EdgeCase::side` and the bare indices in the tests below count into this
// list, so 0 is the left edge and 3 the bottom.
const std::array<const char*, 4> kSides{"Left", "Right", "Top", "Bottom"};

// Reads the alphas in the order of `kSides`. A missing image yields -1, which fails the
// comparisons with 0 below instead of crashing on a null pointer.
std::array<float, 4> EdgeAlphas(LivePlay& p) {
    std::array<float, 4> a{};
    for (size_t i = 0; i < kSides.size(); ++i) {
        const auto* image = p.w->Get<ew::Image>(std::string("/Canvas/Screens/Play/HitEdges/") + kSides[i]);
        EXPECT_NE(image, nullptr) << kSides[i];
        a[i] = image ? image->color.a : -1;
    }
    return a;
}

struct EdgeCase {
    const char* name;
    ew::Vec2 from; ///< where the hit came from, relative to the player
    size_t side;   ///< the edge it lights
    game::Strength flash;
};

class EdgeFlashes : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeFlashes, OnTheSideOfTheHitAsStrongAsItAndFadesAway) {
    const EdgeCase c = GetParam();
    LivePlay p;
    game::PrefsOf(p.w->W()).values.damageFlash = c.flash;
    p.PlacePlayer({0, 0});
    for (float a : EdgeAlphas(p)) EXPECT_EQ(a, 0) << "nothing shows before a hit";

    const float scale = game::Scale(c.flash);
    p.Health().HitBy(4, "grunt", c.from);
    // Read with no step in between, so the flash has to be lit by the hit itself and has had no
    // time to fade.
    const std::array<float, 4> small = EdgeAlphas(p);
    // Cleared so that nothing the first hit left in it bears on the second, which is compared with
    // the first.
    p.Health().protectionValue = 0;
    p.Steps(20); // 0.4 s: a flash is over
    for (float a : EdgeAlphas(p)) EXPECT_EQ(a, 0) << "faded out";

    p.Health().HitBy(16, "grunt", c.from);
    const std::array<float, 4> large = EdgeAlphas(p);
    for (size_t i = 0; i < kSides.size(); ++i) {
        // With the setting off, scale is 0 and the struck side goes to the other branch too: all
        // four edges must stay at exactly 0.
        if (i == c.side && scale > 0) {
            EXPECT_GT(small[i], 0) << kSides[i];
            // Holds only while `fullDamage` is at least 16. At 10, say, the hits would give 0.4
            // and a capped 1, a ratio of 2.5.
            EXPECT_NEAR(large[i], 4 * small[i], 1e-3f) << kSides[i] << ": four times the damage";
        } else {
            EXPECT_EQ(small[i], 0) << kSides[i];
            EXPECT_EQ(large[i], 0) << kSides[i];
        }
    }
    if (scale > 0) {
        // Half the setting shows half of what full shows.
        const auto* edges = p.w->Get<game::EdgeFlash>("/Canvas/Screens/Play/HitEdges");
        ASSERT_NE(edges, nullptr);
        EXPECT_NEAR(large[c.side], edges->color.a * scale * std::min(1.0f, 16 / edges->fullDamage), 1e-3f);
        // 0.1 s into the flash, well before the 0.4 s after which it must be gone.
        p.Steps(5);
        const float fading = EdgeAlphas(p)[c.side];
        EXPECT_GT(fading, 0);
        EXPECT_LT(fading, large[c.side]);
    }
}

// The four directions take one edge each; FromAbove also covers a scale between off and full.
INSTANTIATE_TEST_SUITE_P(Hits, EdgeFlashes,
                         ::testing::Values(EdgeCase{"FromTheLeft", {-3, 0}, 0, game::Strength::Full},
                                           EdgeCase{"FromTheRight", {4, 0}, 1, game::Strength::Full},
                                           EdgeCase{"FromAbove", {0, 2}, 2, game::Strength::Half},
                                           EdgeCase{"FromBelow", {0, -5}, 3, game::Strength::Full},
                                           EdgeCase{"SettingOff", {-3, 0}, 0, game::Strength::Off}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(EdgeFlash, AnEnemysStrikeLightsItsSide) {
    LivePlay p;
    p.PlacePlayer({0, 0});
    ew::GameObject* grunt = p.Spawn("templates/enemies/grunt", {1.2f, 0});
    ASSERT_NE(grunt, nullptr);
    const float before = p.Health().curHealth;
    // Stops at the first step that costs health, so the edges are read before the flash fades; 200
    // steps (4 s) bound the wait if no strike comes.
    for (int f = 0; f < 200 && p.Health().curHealth == before; ++f) p.Steps(1);
    ASSERT_LT(p.Health().curHealth, before) << "the grunt struck";
    const std::array<float, 4> a = EdgeAlphas(p);
    EXPECT_GT(a[1], 0) << "from the right";
    EXPECT_EQ(a[0], 0);
}

TEST(DrainBar, LagsBehindTheHealthThenCatchesUp) {
    LivePlay p;
    p.PlacePlayer({0, 0});
    const auto* health = p.w->Get<ew::Image>("/Canvas/Screens/Play/HealthBar");
    const auto* drain = p.w->Get<ew::Image>("/Canvas/Screens/Play/HealthDrain");
    ASSERT_NE(health, nullptr);
    ASSERT_NE(drain, nullptr);
    EXPECT_FLOAT_EQ(drain->FillAmount(), health->FillAmount()) << "full before a hit";

    // Three tenths of the full health, so the fill goes from 1 to 0.7 and the drain has 0.3 to
    // make up.
    p.Health().HitBy(p.Health().maxHealth * 0.3f, "grunt", ew::Vec2{1, 0});
    p.Steps(2);
    const float lost = health->FillAmount();
    EXPECT_NEAR(lost, 0.7f, 1e-3f) << "the health fill drops at once";
    // Above 0.9, so at most a third of the loss may have drained after 0.04 s.
    EXPECT_GT(drain->FillAmount(), lost + 0.2f) << "the drain still shows most of what was lost";
    p.Steps(10); // 0.2 s
    EXPECT_LT(drain->FillAmount(), 0.97f) << "draining";
    // Together with the line above, the drain must lie between 0.75 and 0.97 at 0.24 s, which
    // rules out both a standstill and a jump.
    EXPECT_GT(drain->FillAmount(), lost + 0.05f) << "not there yet";
    p.Steps(20); // past 0.5 s
    EXPECT_FLOAT_EQ(drain->FillAmount(), lost) << "caught up";

    // Health coming back shows at once.
    p.Health().curHealth = p.Health().maxHealth;
    // Far fewer steps than the drain took to fall, so a bar that crept upwards at that pace would
    // fail here.
    p.Steps(2);
    EXPECT_FLOAT_EQ(drain->FillAmount(), 1);
}

} // namespace
