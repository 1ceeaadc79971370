// The blast as the player sees it: on the play scene's own picture, the visible edge of an explosion
// lies where its hurting circle ends, on every frame that hurts (a blast drawn smaller than its reach
// kills enemies where nothing is drawn).

#include "support/engine/Picture.h"

#include "support/LivePlay.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using test::LivePlay;
using test::Picture;

// How far from (cx, cy) the picture differs from `before`, along `dir` (a unit step in pixels): the
// last differing pixel before a run of unchanged ones as long as a tenth of `limit`.
float ChangedReach(const Picture& pic, const std::vector<ew::Rgba8>& before, int width, int height, float cx,
                   float cy, float dx, float dy, float limit) {
    float reach = 0;
    for (float d = 0; d <= limit; d += 1) {
        int x = static_cast<int>(cx + dx * d), y = static_cast<int>(cy + dy * d);
        if (x < 0 || y < 0 || x >= width || y >= height) break;
        ew::Rgba8 now = pic.At(x, y), was = before[static_cast<size_t>(y * width + x)];
        int diff = std::abs(now.r - was.r) + std::abs(now.g - was.g) + std::abs(now.b - was.b);
        if (diff > 24)
            reach = d;
        else if (d - reach > limit / 10)
            break;
    }
    return reach;
}

TEST(BlastPicture, TheVisibleEdgeIsTheRadiusThatHurts) {
    LivePlay p;
    p.Shield();
    Picture pic(p.w->W());
    ASSERT_TRUE(pic.renderer.FontsReady());
    p.Steps(2);
    pic.renderer.Draw();
    const int width = static_cast<int>(p.w->W().screenSize.x),
              height = static_cast<int>(p.w->W().screenSize.y);
    std::vector<ew::Rgba8> before;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) before.push_back(pic.At(x, y));

    // The bomb's blast, as the bomb leaves it (spawned directly, so no camera shake moves the view).
    constexpr float kRadius = 3, kLife = 0.3f;
    const ew::Vec3 at{4, 1, 0};
    ew::GameObject* blast = p.Spawn("templates/weapons/explosion", {at.x, at.y});
    ASSERT_NE(blast, nullptr);
    blast->GetComponent<game::Explosion>()->radius = kRadius;
    p.w->W().Destroy(blast, kLife);

    const ew::Camera* cam = ew::Camera::Main(p.w->S());
    ASSERT_NE(cam, nullptr);
    const ew::Vec2 centre = cam->WorldToScreenPoint(at);
    const float radiusPx = cam->WorldToScreenPoint({at.x + kRadius, at.y, 0}).x - centre.x;
    ASSERT_GT(radiusPx, 20);
    int frames = 0;
    for (float t = 0; t < kLife - LivePlay::kStep / 2; t += LivePlay::kStep, ++frames) {
        p.Steps(1);
        ASSERT_NE(p.w->Obj("/Explosion"), nullptr) << "the blast still hurts at " << t << " s";
        pic.renderer.Draw();
        // The edge in eight directions; the median keeps one stray ember from deciding.
        std::vector<float> reach;
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 4;
            reach.push_back(ChangedReach(pic, before, width, height, centre.x, centre.y, std::cos(a),
                                         std::sin(a), radiusPx * 1.5f));
        }
        std::sort(reach.begin(), reach.end());
        const float edge = (reach[3] + reach[4]) / 2;
        EXPECT_NEAR(edge / radiusPx, 1.0f, 0.1f)
            << "frame " << frames << " at " << t << " s: the blast is drawn " << edge << " px out, it hurts "
            << radiusPx << " px out";
    }
    EXPECT_GE(frames, 10);
}

} // namespace
