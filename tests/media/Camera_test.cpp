// The main camera's conversions between viewport, screen and world, and which camera is the main one.

#include "engine/render/Render2D.h"
#include "support/engine/Harness.h"

#include <gtest/gtest.h>

using test::TestWorld;

namespace {

// A 1280×720 screen (the reference resolution headless) seen by a camera at (10, -5) showing
// 10 units up and 10 × 16/9 across.
const char* kCameraScene = R"({"version": 1, "objects": [
  {"name": "Cam", "position": [10, -5, -10], "components": [{"type": "Camera", "orthographicSize": 5}]}
]})";

// Half the view's width: orthographicSize is half the height, so 5 × 1280/720 ≈ 8.89. The camera
// at (10, -5) then sees x from about 1.11 to 18.89 and y from -10 to 0.
constexpr float kHalfWidth = 5.0f * 1280.0f / 720.0f;

void ExpectNear(ew::Vec3 got, ew::Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(Camera, ViewportAndScreenPointsMapOntoTheView) {
    TestWorld w(kCameraScene);
    ASSERT_TRUE(w.Loaded());
    ew::Camera* cam = ew::Camera::Main(w.S());
    ASSERT_NE(cam, nullptr);

    struct Case {
        const char* what;
        ew::Vec3 viewport;
        ew::Vec3 world;
    };
    // Viewport x and y run from 0 to 1 from the bottom-left corner, and values beyond that range
    // extrapolate instead of clamping. For x = 1.04 the offset from the centre is (2 × 1.04 - 1) =
    // 1.08 half widths; for y = 0.25 the height is -10 + 0.25 × 10 = -7.5. World z equals the
    // viewport z, not shifted by the camera's own z of -10.
    const Case viewportCases[] = {
        {"bottom-left corner", {0, 0, 0}, {10 - kHalfWidth, -10, 0}},
        {"top-right corner, depth kept", {1, 1, 7}, {10 + kHalfWidth, 0, 7}},
        {"centre, negative depth", {0.5f, 0.5f, -2}, {10, -5, -2}},
        {"outside the right edge", {1.04f, 0.25f, 0}, {10 + kHalfWidth * 1.08f, -7.5f, 0}},
        {"outside the bottom edge", {0.1f, -0.04f, 0}, {10 - kHalfWidth * 0.8f, -10.4f, 0}},
    };
    for (const Case& c : viewportCases) {
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, c.what);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, std::string(c.what) + " (back)");
    }

    struct ScreenCase {
        const char* what;
        ew::Vec2 screen;
        ew::Vec3 world;
    };
    // Screen y grows downward from the top-left corner.
    const ScreenCase screenCases[] = {
        {"top-left pixel corner", {0, 0}, {10 - kHalfWidth, 0, 0}},
        {"bottom-right pixel corner", {1280, 720}, {10 + kHalfWidth, -10, 0}},
        {"centre", {640, 360}, {10, -5, 0}},
        {"a quarter across, a quarter down", {320, 180}, {10 - kHalfWidth / 2, -2.5f, 0}},
    };
    for (const ScreenCase& c : screenCases) {
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, c.what);
        ew::Vec2 back = cam->WorldToScreenPoint(c.world);
        // Looser than the world tolerance because one unit spans 72 pixels here (720 / 10), which
        // magnifies float rounding by as much.
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f) << c.what;
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f) << c.what;
    }
}

TEST(Camera, ConversionsFollowTheCameraAndTheScreenAsTheyChange) {
    TestWorld w(kCameraScene);
    ew::Camera* cam = ew::Camera::Main(w.S());
    ASSERT_NE(cam, nullptr);
    w.Obj("/Cam")->SetPosition({-3, 4, 0}); // a shake or a follow moves it
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 0}), {-3, 4, 0}, "moved camera");
    w.W().screenSize = {600, 600}; // a square window: the view is as wide as it is tall
    // Half the width is now 5 × 600/600 = 5, so the bottom-right corner is (-3 + 5, 4 - 5).
    ExpectNear(cam->ViewportToWorldPoint({1, 0, 0}), {2, -1, 0}, "square screen");
    ExpectNear(cam->ScreenToWorldPoint({600, 0}), {2, 9, 0}, "square screen, top-right pixel");
    w.W().screenSize = {0, 0}; // a minimised window maps to the centre rather than to infinity
    ExpectNear(cam->ScreenToWorldPoint({100, 100}), {-3, 4, 0}, "empty screen");
}

// With minAspect, a screen narrower than that shape sees as far across as one of that shape (the
// view grows taller); a screen as wide or wider keeps orthographicSize exactly; pixels, the view
// and the conversions agree.
TEST(Camera, ANarrowScreenSeesAsFarAcrossAsAWideOne) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "Cam", "position": [0, 0, -10],
                    "components": [{"type": "Camera", "orthographicSize": 6.5, "minAspect": 1.7777778}]}]})");
    ASSERT_TRUE(w.Loaded());
    ew::Camera* cam = ew::Camera::Main(w.S());
    ASSERT_NE(cam, nullptr);
    const float wideHalfWidth = 6.5f * 1280 / 720;
    struct Case {
        ew::Vec2 screen;
        float halfWidth, halfHeight;
    };
    const Case cases[] = {
        {{1280, 720}, wideHalfWidth, 6.5f},                     // the shape itself: unchanged
        {{1920, 800}, 6.5f * 1920 / 800, 6.5f},                 // wider: taller views are not made shorter
        {{600, 740}, wideHalfWidth, wideHalfWidth * 740 / 600}, // a tall window
        {{390, 844}, wideHalfWidth, wideHalfWidth * 844 / 390}, // a phone held upright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        w.W().screenSize = c.screen;
        EXPECT_NEAR(cam->ViewHalfHeight(), c.halfHeight, 1e-3f);
        ExpectNear(cam->ViewportToWorldPoint({1, 1, 0}), {c.halfWidth, c.halfHeight, 0}, "top-right corner");
        ExpectNear(cam->ScreenToWorldPoint({0, c.screen.y}), {-c.halfWidth, -c.halfHeight, 0}, "bottom-left");
    }
    w.W().screenSize = {1280, 720};
    EXPECT_EQ(cam->ViewHalfHeight(), 6.5f) << "exactly, so a run at the shape itself is unchanged";
}

TEST(Camera, MainIsTheFirstLiveCameraMarkedMainElseTheFirstLiveOne) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Side", "components": [{"type": "Camera", "main": false}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Main", "components": [{"type": "Camera"}]}
    ]})");
    ASSERT_TRUE(w.Loaded());
    auto* side = w.Get<ew::Camera>("/Side");
    auto* main = w.Get<ew::Camera>("/Main");
    EXPECT_EQ(ew::Camera::Main(w.S()), main);
    main->SetEnabled(false);
    // No live camera is marked main now, since Hidden is still inactive, so the unmarked Side is
    // the fallback.
    EXPECT_EQ(ew::Camera::Main(w.S()), side);
    w.Obj("/Hidden")->SetActive(true);
    // Hidden does not set "main" and still beats Side, which comes earlier in the scene: the mark
    // counts before the order, and it is on by default.
    EXPECT_EQ(ew::Camera::Main(w.S()), w.Get<ew::Camera>("/Hidden"));
    main->SetEnabled(true); // woken after Main, but earlier in the scene
    EXPECT_EQ(ew::Camera::Main(w.S()), w.Get<ew::Camera>("/Hidden"));
    main->SetEnabled(false);
    w.Obj("/Hidden")->SetActive(false);
    side->SetEnabled(false);
    EXPECT_EQ(ew::Camera::Main(w.S()), nullptr);
    // Main has to be live again before it is destroyed, or the null below would only show that it
    // was disabled.
    main->SetEnabled(true);
    w.W().Destroy(w.Obj("/Main"));
    // Destruction is deferred, so a frame must run before the camera is gone; the pointer main
    // must not be used after it.
    w.Frame(0.02f);
    EXPECT_EQ(ew::Camera::Main(w.S()), nullptr) << "a destroyed camera is forgotten";
}

} // namespace
