// Steering: keys and the steering stick become a velocity of exactly `speed`, the arena holds the
// player, the looks' animators get the walk parameters and the look faces the held weapon's aim.

#include "player/PlayField.h"

#include <gtest/gtest.h>

using playfield::At;
using playfield::PlayField;

namespace {

// Follows input on its way to the player: keys, a stick or the pointer go in, and velocity,
// position, animator values or the look's scale are read back. Within a frame the physics step
// runs before the tick that samples input, so a change needs two frames to reach the body, which
// is why Steps(2) recurs. The expected speed of 6 is that of Scout, the row selected by default.
// The Controls tests cover which input source a run starts with and whether it can be changed
// later.
ew::Vec2 Velocity(PlayField& f) { return f.Body()->Velocity(); }

TEST(Movement, SpeedAndCeilingComeFromTheSelectedCharactersRow) {
    PlayField f; // Scout: speed 6
    f.Start();
    EXPECT_EQ(f.Move()->speed, 6);
    EXPECT_EQ(f.Move()->maxSpeed, 9);

    playfield::Data nobody;
    nobody.selectedCharacter = "Nobody";
    PlayField g(nobody);
    g.Start();
    // The authored 1 and 2 differ from every row's speed and from the asset's maxSpeed of 9, so a
    // value from the wrong source would show.
    EXPECT_EQ(g.Move()->speed, 1) << "no row of that name: the authored values stay";
    EXPECT_EQ(g.Move()->maxSpeed, 2);
}

TEST(Movement, KeysMoveAtExactlySpeedAndStopAtTheStepAfterRelease) {
    PlayField f;
    f.Start();
    f.In().KeyDown("d");
    f.In().KeyDown("w");
    f.Steps(2); // the frame tick samples the keys, the next step applies them
    // Two keys together give a direction of length 1.41, which is brought to 1 before the speed
    // applies: about 4.24 on each axis.
    ew::Vec2 v = Velocity(f);
    EXPECT_FLOAT_EQ(v.Length(), 6) << "a diagonal is not sqrt(2) times faster";
    EXPECT_FLOAT_EQ(v.x, v.y);
    EXPECT_GT(v.x, 0);

    f.In().KeyUp("d");
    f.In().KeyUp("w");
    f.Steps(1);
    EXPECT_FLOAT_EQ(Velocity(f).Length(), 6) << "input is sampled in the frame tick, after this frame's step";
    f.Steps(1);
    EXPECT_EQ(Velocity(f), (ew::Vec2{0, 0}));
}

TEST(Movement, ThePlayerIsPutBackInsideTheArenaWithZAtZero) {
    struct Case {
        ew::Vec3 pushedTo, expected;
    };
    const Case cases[] = {
        {{31.5f, -40, 0}, {31, -31, 0}}, {{-50, 50, 2}, {-31, 31, 0}}, {{3, -4, -1}, {3, -4, 0}}};
    PlayField f;
    f.Start();
    // The arena reaches 31 from the centre along x and y, and each axis is held by itself: (31.5,
    // -40) becomes (31, -31). A position already inside, such as (3, -4), keeps its x and y
    // exactly and only has its z set to 0.
    for (const Case& c : cases) {
        f.Player()->SetPosition(c.pushedTo);
        f.Steps(1);
        ew::Vec3 p = f.Player()->Position();
        EXPECT_EQ(p, c.expected) << "pushed to " << c.pushedTo.x << ", " << c.pushedTo.y << ", "
                                 << c.pushedTo.z;
    }
}

TEST(Movement, TheSteeringStickMovesAtSpeedWhateverItsDeflection) {
    playfield::Data touch;
    touch.controllerType = "Android";
    PlayField f(touch);
    f.Start();
    // A quarter of the way right of the centre and a quarter below: (0.5, -0.5).
    f.Stick("Move")->OnPointerDown(At(250, 150));
    f.Steps(2);
    // The deflection (0.5, -0.5) is only 0.71 long, yet the body gets the full 6: about 4.24 to
    // the right and 4.24 down.
    ew::Vec2 v = Velocity(f);
    EXPECT_FLOAT_EQ(v.Length(), 6);
    EXPECT_FLOAT_EQ(v.x, -v.y);

    f.Stick("Move")->OnPointerUp(At(250, 150));
    f.Steps(2);
    EXPECT_EQ(Velocity(f), (ew::Vec2{0, 0})) << "the steering stick rests at zero after a release";
}

TEST(Movement, EveryLooksAnimatorGetsInputPlusSpeed) {
    PlayField f;
    f.Start();
    f.In().KeyDown("a");
    f.Steps(3); // moving at 6 to the left, sampled again
    for (const char* look : {"Ranger", "Scout", "Tank"}) {
        auto* a = f.w.Get<ew::Animator>(std::string("/Player/Look/") + look);
        ASSERT_NE(a, nullptr);
        // The speed is added as a positive number even when moving left, so walkX is -1 + 6 = 5,
        // not -7, and walkY is 6 with no vertical input.
        EXPECT_FLOAT_EQ(a->GetFloat("walkX"), -1 + 6.0f) << look << " (shown or hidden)";
        EXPECT_FLOAT_EQ(a->GetFloat("walkY"), 0 + 6.0f) << look;
    }
}

TEST(Movement, TheLookFacesTheSideTheHeldWeaponAimsAt) {
    PlayField f;
    f.Start();
    ew::GameObject* look = f.w.Obj("/Player/Look");
    // The camera follows the player, who therefore stands at the screen's centre, (640, 360).
    f.In().PointerMove({100, 360}); // left of the player
    f.Steps(2);
    EXPECT_TRUE(f.Gun("Pistol")->sendInfoMovement);
    EXPECT_EQ(look->LocalScale(), (ew::Vec3{-1, 1, 1}));

    f.In().PointerMove({1200, 360});
    f.Steps(2);
    EXPECT_EQ(look->LocalScale(), (ew::Vec3{1, 1, 1}));

    // Turning left again first matters: the look would otherwise already have scale 1, and keeping
    // the facing could not be told from resetting it.
    f.In().PointerMove({100, 360});
    f.Steps(2);
    f.In().PointerMove({640, 100}); // straight above: the facing stays
    f.Steps(2);
    EXPECT_EQ(look->LocalScale(), (ew::Vec3{-1, 1, 1}));
    EXPECT_NEAR(f.w.Obj("/Player/Weapons/Pistol")->Rotation(), 0, 1e-4) << "the weapon points up";
}

TEST(Movement, AnUnknownControllerTypeKeepsTheLastInput) {
    PlayField f;
    f.Start();
    f.In().KeyDown("d");
    f.Steps(2);
    // The value 7 matches neither controller type, so no new input is sampled. Were the keys still
    // read, the release below would stop the body by the second step; the third leaves no doubt.
    f.Data().controller.controllerType = static_cast<game::ControllerType>(7);
    f.In().KeyUp("d");
    f.Steps(3);
    EXPECT_FLOAT_EQ(Velocity(f).x, 6) << "the character keeps its last direction";
}

TEST(Movement, AStickListWithoutTheSteeringStickReadsNoInput) {
    playfield::Data touch;
    touch.controllerType = "Android";
    PlayField f(touch);
    f.Start();
    // Emptied after Start, so the running component looks for its stick in a list that has none
    // and must carry on with the body at rest.
    f.Gm()->scriptedObject.joystick.clear();
    f.Steps(3);
    EXPECT_EQ(Velocity(f), (ew::Vec2{0, 0}));
}

// The controls setting (and the --controls flag behind it) chooses the controller type a run
// starts with; the sticks are shown only for touch controls.
TEST(Controls, TheSettingChoosesTheStartingControllerTypeAndTheSticksShowOnlyForTouch) {
    struct Case {
        const char* authored;
        const char* setting;
        game::ControllerType expected;
    };
    // An empty setting leaves the authored type alone. The other two settings are paired with the
    // opposite authored type, so that the override is visible.
    const Case cases[] = {{"Windows", "", game::ControllerType::Windows},
                          {"Android", "", game::ControllerType::Android},
                          {"Windows", "touch", game::ControllerType::Android},
                          {"Android", "keyboard", game::ControllerType::Windows}};
    for (const Case& c : cases) {
        playfield::Data d;
        d.controllerType = c.authored;
        ew::Settings s;
        s.controls = c.setting;
        PlayField f(d, s);
        f.Start();
        SCOPED_TRACE(std::string(c.authored) + " with \"" + c.setting + "\"");
        EXPECT_EQ(f.Data().controller.controllerType, c.expected);
        bool touch = c.expected == game::ControllerType::Android;
        EXPECT_EQ(f.w.Obj("/Canvas/Move")->ActiveSelf(), touch);
        EXPECT_EQ(f.w.Obj("/Canvas/Aim")->ActiveSelf(), touch);
    }
}

TEST(Controls, TheSettingIsAppliedOnceSoALaterChangeStays) {
    ew::Settings s;
    s.controls = "touch";
    PlayField f({}, s);
    f.Start();
    // Start has already turned the authored Windows into touch. If the setting were applied again
    // in a later frame, this change would be lost, the key ignored and the velocity 0.
    f.Data().controller.controllerType = game::ControllerType::Windows;
    f.In().KeyDown("d");
    f.Steps(2);
    EXPECT_FLOAT_EQ(f.Body()->Velocity().x, 6);
}

} // namespace
