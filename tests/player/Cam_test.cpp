// The camera: follows the player one physics step at a time, or shakes; a shake is accepted only
// while none runs.

#include "player/PlayField.h"

#include <gtest/gtest.h>

using playfield::PlayField;

namespace {

class CamTest : public ::testing::Test {
protected:
    void SetUp() override { f.Start(); }
    ew::GameObject* Camera() { return f.w.Obj("/Camera"); }
    PlayField f;
};

TEST_F(CamTest, FollowsThePlayerKeepingItsDepth) {
    f.Player()->SetPosition({3, -2, 0});
    f.Steps(1);
    EXPECT_EQ(Camera()->Position(), (ew::Vec3{3, -2, -10}));
}

TEST_F(CamTest, ARequestDuringAShakeChangesNothing) {
    game::Cam* cam = f.Camera();
    cam->ShakeCamera(0.5f, 0.3f);
    cam->ShakeCamera(2, 5);
    EXPECT_EQ(cam->shakeAmount, 0.5f);
    EXPECT_EQ(cam->shakeTimer, 0.3f);
    f.Steps(1);
    cam->ShakeCamera(2, 5);
    EXPECT_EQ(cam->shakeAmount, 0.5f);
    EXPECT_FLOAT_EQ(cam->shakeTimer, 0.28f);
}

TEST_F(CamTest, ARequestAtExactlyZeroIsAcceptedAndATickAtZeroStillShakes) {
    game::Cam* cam = f.Camera();
    while (cam->shakeTimer >= 0) f.Steps(1); // the start-up shake of amount 0
    cam->shakeTimer = 0;
    cam->ShakeCamera(1, 0);
    EXPECT_EQ(cam->shakeAmount, 1);
    ew::Vec3 before = Camera()->Position();
    f.Steps(1);
    EXPECT_NE(Camera()->Position(), before) << "shakeTimer 0 is a shake tick";
    EXPECT_LT(cam->shakeTimer, 0);
}

TEST_F(CamTest, DuringAShakeTheCameraStaysNearWhereItBeganThenJumpsToThePlayer) {
    game::Cam* cam = f.Camera();
    f.Steps(1);
    cam->ShakeCamera(0.1f, 0.1f);
    f.Player()->SetPosition({10, 10, 0});
    int shakeTicks = 0;
    while (cam->shakeTimer >= 0) {
        f.Steps(1);
        ++shakeTicks;
        ew::Vec3 p = Camera()->Position();
        EXPECT_LT(ew::Vec2(p.x, p.y).Length(), 0.1f * shakeTicks + 1e-5f) << "offsets add up, no following";
        EXPECT_EQ(p.z, -10);
    }
    // 0.1 s in steps of 0.02 runs until the timer drops below 0: about 0.1 / 0.02 + 1 ticks.
    EXPECT_GE(shakeTicks, 5);
    EXPECT_LE(shakeTicks, 6);
    f.Steps(1);
    EXPECT_EQ(Camera()->Position(), (ew::Vec3{10, 10, -10}));
}

} // namespace
