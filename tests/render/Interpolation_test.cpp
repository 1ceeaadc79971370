// Objects moved by physics ticks are drawn between their last two physics poses, so motion stays
// smooth when frames do not line up with the 50 Hz step; the simulation is left as it is.

#include "support/engine/Harness.h"
#include "support/engine/Picture.h"

#include "engine/core/Inspect.h"
#include "engine/core/Reflection.h"
#include "engine/render/Render2D.h"

#include <gtest/gtest.h>

namespace {

using test::Picture;
using test::TestWorld;

/// Moves its object one unit right and turns it 10 degrees every physics step.
class StepMover final : public ew::Component {
public:
    static void Describe(ew::TypeInfo<StepMover>&) {}

private:
    void OnPhysicsTick() override {
        ew::Vec3 p = gameObject().Position();
        gameObject().SetPosition({p.x + 1, p.y, p.z});
        gameObject().SetRotation(gameObject().Rotation() + 10);
    }
};

/// Moves its object one unit right every frame.
class FrameMover final : public ew::Component {
public:
    static void Describe(ew::TypeInfo<FrameMover>&) {}

private:
    void OnFrameTick() override {
        ew::Vec3 p = gameObject().Position();
        gameObject().SetPosition({p.x + 1, p.y, p.z});
    }
};

void Register(ew::TypeRegistry& t) {
    t.Add<StepMover>("StepMover");
    t.Add<FrameMover>("FrameMover");
}

const char* kScene = R"({"version": 1, "objects": [
  {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5, "background": "#000000"}]},
  {"name": "Stepper", "position": [-6, 0],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png"}, {"type": "StepMover"}]},
  {"name": "Framer", "position": [-6, 3],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png"}, {"type": "FrameMover"}]}
]})";

TEST(Interpolation, DrawsBetweenTheLastTwoPhysicsPoses) {
    TestWorld w(kScene, Register, {{"art/white.png", test::WhitePng()}});
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    ew::GameObject* stepper = w.Obj("/Stepper");
    ew::GameObject* framer = w.Obj("/Framer");
    // Frame lengths against the 0.02 s step: what is left in the accumulator decides the blend.
    const struct {
        float dt;
        float actualX; ///< where the simulation has the object
        float drawnX;  ///< where it is drawn
        float drawnRot;
    } frames[] = {
        {0.030f, -5, -5.5f, 5},      // one step (-6 -> -5), half a step left over
        {0.005f, -5, -5.25f, 7.5f},  // no step, three quarters left
        {0.030f, -3, -3.75f, 22.5f}, // two steps (-4, -3), a quarter left: blends the last two
        {0.015f, -2, -3.0f, 30},     // one step exactly, nothing left: the previous pose
    };
    float framerX = -6;
    for (const auto& f : frames) {
        w.Frame(f.dt);
        framerX += 1;
        ASSERT_FLOAT_EQ(stepper->Position().x, f.actualX) << "the simulation is untouched";
        ew::Pose drawn = w.W().Poses().Sample(*stepper, w.W().time.physicsAlpha);
        EXPECT_NEAR(drawn.position.x, f.drawnX, 1e-4f) << "after a frame of " << f.dt;
        EXPECT_NEAR(drawn.rotation, f.drawnRot, 1e-3f);
        EXPECT_FLOAT_EQ(w.W().Poses().Sample(*framer, w.W().time.physicsAlpha).position.x, framerX)
            << "moved by frame ticks: drawn where it is";
    }
}

TEST(Interpolation, ThePictureShowsTheBlendedPose) {
    TestWorld w(kScene, Register, {{"art/white.png", test::WhitePng()}});
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    w.Frame(0.03f); // physics at x = -5, drawn at -5.5 (72 pixels a unit, the sprite one unit wide)
    pic.renderer.Draw();
    int drawnCentre = static_cast<int>(640 - 5.5f * 72), y = 360;
    EXPECT_GT(pic.At(drawnCentre - 30, y).r, 200) << "the blended pose is covered";
    EXPECT_LT(pic.At(drawnCentre + 60, y).r, 50) << "the simulated pose's far edge is not";

    Picture plain(w.W(), /*interpolate=*/false);
    plain.renderer.Draw();
    EXPECT_GT(plain.At(drawnCentre + 60, y).r, 200) << "without interpolation: where the simulation has it";
}

TEST(Interpolation, CameraMovedByPhysicsIsBlendedToo) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}, {"type": "StepMover"}]}
    ]})",
                Register);
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    w.Frame(0.03f);
    ew::GameObject* cam = w.Obj("/Cam");
    EXPECT_NEAR(w.W().Poses().Sample(*cam, w.W().time.physicsAlpha).position.x, 0.5f, 1e-4f);
}

TEST(Interpolation, TheWorldRecordsPosesWhileARendererReadsThem) {
    TestWorld w(kScene, Register, {{"art/white.png", test::WhitePng()}});
    ASSERT_TRUE(w.Loaded());
    int hookCalls = 0;
    w.W().onPhysicsStepEnd = [&](ew::World&) { ++hookCalls; };
    w.Frame(0.02f);
    EXPECT_EQ(w.W().Poses().Tracked(), 0u) << "no renderer: nothing recorded";
    {
        Picture first(w.W());
        { Picture second(w.W()); }
        w.Frame(0.02f);
        EXPECT_EQ(w.W().Poses().Tracked(), 3u) << "the camera and both sprites, for the renderer left";
        Picture plain(w.W(), /*interpolate=*/false);
    }
    w.Frame(0.02f);
    EXPECT_EQ(w.W().Poses().Tracked(), 0u) << "the last reader went";
    EXPECT_EQ(hookCalls, 3) << "the tools' step hook is left alone";

    Picture pic(w.W());
    w.Frame(0.02f);
    ASSERT_TRUE(w.W().LoadSceneNow("Test"));
    EXPECT_EQ(w.W().Poses().Tracked(), 0u) << "a new scene starts without the old one's poses";
}

TEST(Interpolation, RecordingDoesNotChangeTheRun) {
    auto run = [](bool withRenderer) {
        TestWorld w(kScene, Register, {{"art/white.png", test::WhitePng()}});
        std::unique_ptr<Picture> pic;
        if (withRenderer) pic = std::make_unique<Picture>(w.W());
        for (int i = 0; i < 50; ++i) {
            w.Frame(i % 3 == 0 ? 1.0f / 144 : 1.0f / 60);
            if (pic) pic->renderer.Draw();
        }
        return ew::StateHash(ew::DumpScene(w.S()));
    };
    EXPECT_EQ(run(true), run(false));
}

TEST(Interpolation, ObjectsThatAppearOrReturnStartWithoutHistory) {
    TestWorld w(kScene, Register, {{"art/white.png", test::WhitePng()}});
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    ew::GameObject* stepper = w.Obj("/Stepper");
    w.Frame(0.02f); // x = -5
    stepper->SetActive(false);
    w.Frame(0.02f); // switched off: no record, no ticks
    stepper->SetActive(true);
    stepper->SetPosition({2, 0, 0});
    w.Frame(0.03f); // one step: x = 3, half a step left
    EXPECT_FLOAT_EQ(w.W().Poses().Sample(*stepper, w.W().time.physicsAlpha).position.x, 3)
        << "no blend from a pose recorded before it went away";
    w.Frame(0.02f); // x = 4
    EXPECT_NEAR(w.W().Poses().Sample(*stepper, w.W().time.physicsAlpha).position.x, 3.5f, 1e-4f);
}

TEST(Interpolation, AnObjectInAReusedSlotHasNoneOfTheOldOnesHistory) {
    TestWorld w(kScene, Register, {{"art/white.png", test::WhitePng()}});
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    ew::GameObject* stepper = w.Obj("/Stepper");
    ew::ObjectId old = stepper->Id();
    w.Frame(0.02f); // one step: recorded at x = -5
    w.W().Destroy(stepper);
    w.Frame(0.005f); // no step; the object goes at the end of the frame
    ew::GameObject* next = w.S().CreateObject("Next");
    next->AddComponent<ew::SpriteRenderer>();
    next->SetPosition({10, 0, 0});
    ASSERT_EQ(next->Id().index, old.index) << "the freed slot is taken again";
    w.Frame(0.03f); // the step right after the one that recorded the old object, half a step left
    EXPECT_FLOAT_EQ(w.W().Poses().Sample(*next, w.W().time.physicsAlpha).position.x, 10)
        << "not blended from where the slot's last object stood";
}

} // namespace
