// The on-screen sticks: the pointer mapped through the base's rectangle (pivot 1 told apart from
// every other pivot), the cut to length 1, the knob at two fifths of the base, fire and release.

#include "player/PlayField.h"

#include <gtest/gtest.h>

using playfield::At;
using playfield::PlayField;

namespace {

// Feeds canvas points to the two sticks and checks the direction, the fire flag and the knob
// position that come out. The fixture supplies a started field under the touch controller type, so
// the pointer handlers can be called directly and their results read without running a frame. One
// test goes through Input and the UI instead, and there each pointer change needs a frame to
// arrive. The last test builds its own scene, because the field's sticks sit under a canvas.
class Sticks : public playfield::TouchField {};

TEST_F(Sticks, APressMapsThePointThroughTheBasesPivot) {
    struct Case {
        const char* stick;
        float cx, cy; // canvas point
        ew::Vec2 dir;
    };
    // Move: pivot (0, 0), x = lx * 2 - 1. Aim: pivot (1, 0), x = lx * 2 + 1 (lx runs over -1..0).
    const Case cases[] = {{"Move", 200, 200, {0, 0}},         {"Move", 250, 150, {0.5f, -0.5f}},
                          {"Move", 100, 200, {-1, 0}},        {"Aim", 1080, 200, {0, 0}},
                          {"Aim", 1130, 125, {0.5f, -0.75f}}, {"Aim", 980, 200, {-1, 0}}};
    // Both bases are 200 wide and high. Move at (250, 150) lies 150 and 50 from its pivot (100,
    // 100): 0.75 * 2 - 1 = 0.5 and 0.25 * 2 - 1 = -0.5. Aim at (1130, 125) lies 50 left of its
    // pivot x of 1180: -0.25 * 2 + 1 = 0.5. Its pivot y is 0, so the height takes the other form:
    // 0.125 * 2 - 1 = -0.75.
    for (const Case& c : cases) {
        game::Joystick* s = f->Stick(c.stick);
        s->OnPointerDown(At(c.cx, c.cy));
        SCOPED_TRACE(std::string(c.stick) + " at " + std::to_string(c.cx) + ", " + std::to_string(c.cy));
        EXPECT_FLOAT_EQ(s->InputDir.x, c.dir.x);
        EXPECT_FLOAT_EQ(s->InputDir.y, c.dir.y);
        EXPECT_EQ(s->InputDir.z, 0);
        // The knob sits at the direction times the base's size over 2.5 (not 2).
        EXPECT_FLOAT_EQ(f->Knob(c.stick)->anchoredPosition.x, c.dir.x * 80);
        EXPECT_FLOAT_EQ(f->Knob(c.stick)->anchoredPosition.y, c.dir.y * 80);
        // Released so that the next case on the same stick starts from rest.
        s->OnPointerUp(At(c.cx, c.cy));
    }
}

TEST_F(Sticks, PressingWithoutDraggingSetsTheDirectionAndFireAtOnce) {
    game::Joystick* aim = f->Stick("Aim");
    EXPECT_FALSE(aim->fire);
    aim->OnPointerDown(At(1130, 125));
    EXPECT_TRUE(aim->fire);
    EXPECT_FLOAT_EQ(aim->InputDir.x, 0.5f);
    game::Joystick* move = f->Stick("Move");
    move->OnPointerDown(At(250, 150));
    EXPECT_FALSE(move->fire) << "the steering stick is not a fire control";
}

TEST_F(Sticks, ADragFarOutsideTheBaseIsCutToLengthOne) {
    game::Joystick* s = f->Stick("Move");
    s->OnPointerDown(At(250, 150));
    s->OnDrag(At(1000, 700)); // (8, 5) before the cut
    EXPECT_FLOAT_EQ(s->InputDir.Length(), 1);
    // The length before the cut is sqrt(89), about 9.43, giving about (0.85, 0.53). Cutting each
    // axis to 1 by itself would give (1, 1) and turn the direction, which this ratio would show.
    EXPECT_FLOAT_EQ(s->InputDir.x / s->InputDir.y, 8.0f / 5.0f);
    ew::Vec2 knob = f->Knob("Move")->anchoredPosition;
    EXPECT_FLOAT_EQ(knob.Length(), 80) << "two fifths of the 200 wide base";

    // x = 300 is the base's right edge, 200 / 200 * 2 - 1 = 1, and y = 200 is half its height,
    // which gives 0.
    s->OnDrag(At(300, 200)); // (1, 0): length exactly 1 is left alone
    EXPECT_EQ(s->InputDir, (ew::Vec3{1, 0, 0}));
}

TEST_F(Sticks, ReleaseClearsFireAndCentresTheKnobTheAimStickKeepsItsDirection) {
    game::Joystick* aim = f->Stick("Aim");
    aim->OnPointerDown(At(1130, 125));
    aim->OnPointerUp(At(1130, 125));
    EXPECT_FALSE(aim->fire);
    EXPECT_FLOAT_EQ(aim->InputDir.x, 0.5f);
    EXPECT_FLOAT_EQ(aim->InputDir.y, -0.75f);
    EXPECT_EQ(f->Knob("Aim")->anchoredPosition, (ew::Vec2{0, 0}));

    game::Joystick* move = f->Stick("Move");
    move->OnPointerDown(At(250, 150));
    move->OnPointerUp(At(250, 150));
    EXPECT_EQ(move->InputDir, (ew::Vec3{0, 0, 0}));
    EXPECT_EQ(f->Knob("Move")->anchoredPosition, (ew::Vec2{0, 0}));
}

TEST_F(Sticks, TheUiRoutesPressDragAndReleaseToTheStick) {
    ew::Input& in = f->In();
    // Screen turns the height over, since screen y runs downwards: canvas 125 becomes 720 - 125 =
    // 595.
    in.PointerMove(playfield::Screen(1130, 125));
    in.PointerDown(0);
    f->Steps(1);
    game::Joystick* aim = f->Stick("Aim");
    EXPECT_TRUE(aim->fire);
    in.PointerMove(playfield::Screen(980, 200));
    f->Steps(1);
    EXPECT_FLOAT_EQ(aim->InputDir.x, -1);
    in.PointerUp(0);
    f->Steps(1);
    EXPECT_FALSE(aim->fire);
}

// A stick whose base has no canvas above it cannot convert the point.
TEST(StickWithoutCanvas, AFailedConversionStillSetsFireAndLeavesTheRest) {
    test::TestWorld w(R"({"version": 1, "objects": [
      {"name": "Loose", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                       {"type": "Joystick", "rectTransformsConst": 2, "rectTransformsPlus": 1,
                                        "isFire": true}],
       "children": [{"name": "Knob", "components": [{"type": "RectTransform", "anchoredPosition": [7, 9]},
                                                   {"type": "Image"}]}]}]})");
    ASSERT_TRUE(w.Loaded());
    w.Frame();
    auto* s = w.Get<game::Joystick>("/Loose");
    // Values unlike zero and unlike each other, so a reset or a partly written direction would
    // show; the knob's authored (7, 9) serves the same purpose.
    s->InputDir = {0.25f, 0.5f, 0};
    s->OnDrag(At(10, 10));
    // The flag does not depend on the conversion: isFire is authored true here, and the drag sets
    // fire although no direction can be worked out.
    EXPECT_TRUE(s->fire);
    EXPECT_EQ(s->InputDir, (ew::Vec3{0.25f, 0.5f, 0}));
    EXPECT_EQ(w.Get<ew::RectTransform>("/Loose/Knob")->anchoredPosition, (ew::Vec2{7, 9}));
}

} // namespace
