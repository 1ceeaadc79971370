// The held weapon: the HUD, the fire control per controller type and weapon type, the cool-down,
// shots with one bullet per muzzle and a kick each, the fall back to the default weapon, aiming.

#include "data/PlayerSettings.h"
#include "player/PlayField.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <vector>

using playfield::PlayField;

namespace {

constexpr float kFrame = 1.0f / 60;

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.Start();
        // One shot per press: what the cases below are written for.
        game::PrefsOf(f.w.W()).values.holdToFire = false;
        // Straight above the player: the weapons point up and the facing stays.
        f.In().PointerMove({640, 100});
        f.Steps(1);
    }
    /// Frames (of `dt`) in which the weapon's Ammo fell, while mouse button 0 is held.
    std::vector<int> ShotFrames(game::Weapon* w, int frames, float dt) {
        std::vector<int> out;
        f.In().PointerDown(0);
        for (int i = 1; i <= frames; ++i) {
            float before = w->Ammo;
            f.w.Frame(dt);
            if (w->Ammo < before) out.push_back(i);
        }
        f.In().PointerUp(0);
        return out;
    }
    /// Frames in which a shot sounded (every shot does, the unlimited pistol's too), while mouse
    /// button 0 is held for `frames` frames of 1/60 s.
    std::vector<int> SoundedFrames(int frames) {
        ew::AudioSource* effects = f.w.Get<ew::AudioSource>("/Game");
        std::vector<int> out;
        f.In().PointerDown(0);
        for (int i = 1; i <= frames; ++i) {
            uint32_t before = effects->PlayCount();
            f.w.Frame(kFrame);
            if (effects->PlayCount() > before) out.push_back(i);
        }
        f.In().PointerUp(0);
        f.Steps(1);
        return out;
    }
    PlayField f;
};

TEST_F(WeaponTest, AHeldTriggerFiresEveryDelayRoundedUpToFramesPlusOne) {
    struct Case {
        float delay;
        int gap; // frames of 1/60 s
    };
    // The delay in frames, rounded up, plus one: 0.04 * 60 = 2.4 gives 3 + 1 = 4, 0.09 * 60 = 5.4
    // gives 6 + 1 = 7, and 0.19 * 60 = 11.4 gives 12 + 1 = 13.
    const Case cases[] = {{0.04f, 4}, {0.09f, 7}, {0.19f, 13}};
    for (const Case& c : cases) {
        f.Holder()->Select("Rifle", 20, false);
        game::Weapon* rifle = f.Gun("Rifle");
        rifle->delay = c.delay;
        f.Steps(1);
        // Four gaps leave room for three shots even if the first one comes as late as two gaps in.
        // At most four can be fired, so the 20 shots do not run out.
        std::vector<int> shots = ShotFrames(rifle, 4 * c.gap, kFrame);
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        ASSERT_GE(shots.size(), 3u);
        for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], c.gap);
        // Drops the Rifle's remaining shots. If it stayed held, the next Select would add 20 / 3 =
        // 6 to them instead of giving exactly 20.
        f.Holder()->Select("Pistol", 0, true);
        f.Steps(1);
    }
}

TEST_F(WeaponTest, ASingleClickDuringTheCoolDownIsLost) {
    // The pistol is unlimited: every shot, and only a shot, plays the shot sound.
    ew::AudioSource* effects = f.w.Get<ew::AudioSource>("/Game");
    // The step after the release matters: it lets the button be seen as up, so that the next click
    // counts as a new press.
    auto click = [&] {
        f.In().PointerDown(0);
        f.Steps(1);
        f.In().PointerUp(0);
        f.Steps(1);
    };
    f.Steps(30); // past the 0.5 s cool-down
    uint32_t plays = effects->PlayCount();
    click();
    ASSERT_EQ(effects->PlayCount(), plays + 1);
    click();
    EXPECT_EQ(effects->PlayCount(), plays + 1) << "clicked while the cool-down runs";

    // Held on past the cool-down, the button fires nothing: a press is seen in its frame only.
    f.In().PointerDown(0);
    // 40 steps are 0.8 s, longer than the 0.5 s cool-down, so a weapon that fired on a held button
    // would have sounded by now.
    f.Steps(40);
    EXPECT_EQ(effects->PlayCount(), plays + 1);
    f.In().PointerUp(0);
    f.Steps(1);
    click();
    EXPECT_EQ(effects->PlayCount(), plays + 2);
}

// Hold to fire: a held button keeps the single-shot pistol firing on the automatic weapon's
// schedule, the cool-down that bounds clicks too; off, a hold is one press and one shot.
TEST_F(WeaponTest, HoldToFireKeepsASingleShotWeaponFiringAtItsOwnCoolDown) {
    struct Case {
        bool hold;
        float delay;
        int frames;             // of 1/60 s, held
        std::vector<int> shots; // the frames of the hold that fire
    };
    const Case cases[] = {{true, 0.04f, 20, {1, 5, 9, 13, 17}},
                          {true, 0.19f, 30, {1, 14, 27}},
                          {true, 0.5f, 40, {1, 32}},
                          {false, 0.04f, 20, {1}},
                          {false, 0.5f, 40, {1}}};
    game::Weapon* pistol = f.Gun("Pistol");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hold ? "on" : "off") + ", delay " + std::to_string(c.delay));
        game::PrefsOf(f.w.W()).values.holdToFire = c.hold;
        pistol->delay = c.delay;
        f.Steps(31); // past any cool-down
        EXPECT_EQ(SoundedFrames(c.frames), c.shots);

        // Clicks as fast as the cool-down lets them through: one shot each, the setting either way.
        std::vector<int> clicks;
        for (int i = 0; i < 3; ++i) {
            f.Steps(31);
            std::vector<int> one = SoundedFrames(1);
            clicks.insert(clicks.end(), one.begin(), one.end());
        }
        EXPECT_EQ(clicks, std::vector<int>({1, 1, 1}));
    }
}

TEST_F(WeaponTest, TheLastShotFiresThenTheNextRequestFallsBackToTheDefaultWeapon) {
    f.Holder()->Select("Rifle", 1, false);
    game::Weapon* rifle = f.Gun("Rifle");
    rifle->delay = 0.2f; // long enough for the "Fire" state of the shot to end
    f.Steps(1);
    ew::AudioSource* effects = f.w.Get<ew::AudioSource>("/Game");
    auto* anim = f.w.Get<ew::Animator>("/Player/Weapons/Rifle");

    // The shot may have to wait for the cool-down, so frames run until Ammo falls. The limit of
    // 1000 frames ends the loop if no shot comes, and the bullet count below then fails.
    f.In().PointerDown(0);
    while (rifle->Ammo > 0 && f.w.W().time.frame < 1000) f.w.Frame(kFrame);
    f.In().PointerUp(0);
    EXPECT_EQ(f.Count("Shot"), 1);
    uint32_t plays = effects->PlayCount();
    // 15 steps are 0.3 s, which also outlasts the 0.2 s delay, so the next press is not lost to
    // the cool-down.
    f.Steps(15); // the "Fire" state ends
    EXPECT_EQ(anim->CurrentState(), "Idle");

    f.In().PointerDown(0);
    f.Steps(1);
    EXPECT_EQ(effects->PlayCount(), plays + 1) << "the empty shot still sounds";
    EXPECT_EQ(effects->PlayingClip(), rifle->soundClipShoot);
    EXPECT_EQ(anim->CurrentState(), "Fire") << "and plays its animation";
    EXPECT_EQ(f.Count("Shot"), 1) << "but no bullet leaves";
    // The fall back happens in the same step as the empty shot. The Rifle is already inactive
    // here, yet its animator still reports the "Fire" state that was started before the switch.
    EXPECT_EQ(f.Holder()->currentUsedWeapon, "Pistol");
    EXPECT_TRUE(f.w.Obj("/Player/Weapons/Pistol")->ActiveSelf());
    EXPECT_FALSE(f.w.Obj("/Player/Weapons/Rifle")->ActiveSelf());
    EXPECT_EQ(rifle->Ammo, 0);
}

TEST_F(WeaponTest, TwoMuzzlesUseOneShotAndEachGetsItsOwnBulletAndKick) {
    f.Holder()->Select("Twin", 10, false);
    game::Weapon* twin = f.Gun("Twin");
    f.Steps(1);
    ew::GameObject* left = f.w.Obj("/Player/Weapons/Twin/MuzzleL");
    ew::GameObject* right = f.w.Obj("/Player/Weapons/Twin/MuzzleR");
    f.In().PointerDown(0);
    while (twin->Ammo == 10 && f.w.W().time.frame < 1000) f.w.Frame(kFrame);
    f.In().PointerUp(0);
    // Ammo counts trigger pulls, not bullets: two bullets leave for one shot.
    EXPECT_EQ(twin->Ammo, 9);
    std::vector<ew::GameObject*> shots = f.All("Shot");
    ASSERT_EQ(shots.size(), 2u);

    // Each bullet leaves at its muzzle along the muzzle's rest angle, with the weapon's values.
    float up = f.w.Obj("/Player/Weapons/Twin")->Rotation();
    const ew::GameObject* muzzles[] = {left, right};
    const float rest[] = {5, -5};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shots[i]->Position(), muzzles[i]->Position());
        // The muzzles are already kicked at this point, to at least 10 degrees either way. A
        // bullet that took its angle after the kick would be off by 5 degrees or more, so this
        // also checks that the bullet is aimed first.
        EXPECT_NEAR(shots[i]->Rotation(), up + rest[i], 1e-3);
        auto* b = shots[i]->GetComponent<game::Bullet>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->speed, 10);
        EXPECT_EQ(b->damageAmount, 5);
    }
    // Each muzzle is kicked within its own bounds: [10, 20] and [-20, -10].
    float kickL = left->LocalEulerAngles().z, kickR = right->LocalEulerAngles().z;
    EXPECT_GE(kickL, 10);
    EXPECT_LE(kickL, 20);
    EXPECT_GE(kickR, -20);
    EXPECT_LE(kickR, -10);

    // The bullets fly straight along their own up axis.
    ew::Vec3 start = shots[0]->Position();
    f.Steps(1);
    ew::Vec2 moved = (shots[0]->Position() - start).xy();
    // Distance of one step: speed 10 times a step of 0.02 s is 0.2 units. The direction uses the
    // rest angle of 5, since the kick must not bend the bullet's path.
    ew::Vec2 along = ew::UpAxis(up + rest[0]) * (10 * PlayField::kStep);
    EXPECT_NEAR(moved.x, along.x, 1e-5);
    EXPECT_NEAR(moved.y, along.y, 1e-5);

    // The muzzles return to their rest angles once the recoil time (delay + 0.02) has passed.
    f.Steps(10);
    EXPECT_FLOAT_EQ(left->LocalEulerAngles().z, 5);
    EXPECT_FLOAT_EQ(right->LocalEulerAngles().z, -5);
}

TEST_F(WeaponTest, ARecoilListShorterThanTheMuzzlesKicksOnlyTheMuzzlesItCovers) {
    f.Holder()->Select("Twin", 10, false);
    game::Weapon* twin = f.Gun("Twin");
    // One entry covers index 0, the left muzzle. The right muzzle, index 1, lies past the end of
    // both lists: it still fires its bullet but keeps its rest angle of -5 exactly.
    twin->minRecoilClamp = {10};
    twin->maxRecoilClamp = {20};
    f.Steps(1);
    f.In().PointerDown(0);
    while (twin->Ammo == 10 && f.w.W().time.frame < 1000) f.w.Frame(kFrame);
    EXPECT_EQ(f.Count("Shot"), 2);
    EXPECT_GE(f.w.Obj("/Player/Weapons/Twin/MuzzleL")->LocalEulerAngles().z, 10);
    EXPECT_EQ(f.w.Obj("/Player/Weapons/Twin/MuzzleR")->LocalEulerAngles().z, -5);
}

TEST_F(WeaponTest, TheHudIsDrawnFromAnOverFullAmmoBeforeTheCut) {
    ew::Image* fill = f.Image("Ammo");
    ew::Image* icon = f.Image("Icon");
    EXPECT_EQ(fill->FillAmount(), 1) << "the default weapon is unlimited: a full bar";
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->assetPath, "art/pistol.png");

    f.Holder()->Select("Rifle", 30, false); // maxAmmo 20
    f.Steps(1);
    game::Weapon* rifle = f.Gun("Rifle");
    // Within the step the HUD takes its copy first, 30, and then Ammo is cut to maxAmmo, 20. The
    // ratio 30 / 20 = 1.5 shows as a full bar.
    EXPECT_EQ(playfield::Dumped(*rifle, "curAmmoF"), 30);
    EXPECT_EQ(rifle->Ammo, 20);
    EXPECT_EQ(fill->FillAmount(), 1);
    EXPECT_EQ(icon->sprite->assetPath, "art/rifle.png");

    // Selecting another weapon empties the Rifle. Without this the held Rifle would go from 20 to
    // 20 + 10 / 3 = 23 and the bar would stay full, instead of showing 10 / 20 = 0.5.
    f.Holder()->Select("Twin", 0, false);
    f.Holder()->Select("Rifle", 10, false);
    f.Steps(1);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
}

TEST_F(WeaponTest, AWeaponWithoutACeilingShowsAnEmptyBar) {
    f.Holder()->Select("Rifle", 5, false);
    f.Gun("Rifle")->maxAmmo = 0;
    f.Steps(1);
    EXPECT_EQ(f.Image("Ammo")->FillAmount(), 0) << "5 / 0 would fill the bar";
}

TEST_F(WeaponTest, TheMouseSideDecidesTheFacingAndTheFlip) {
    game::Weapon* pistol = f.Gun("Pistol");
    auto* picture = f.w.Get<ew::SpriteRenderer>("/Player/Weapons/Pistol/Picture");
    // Left of the player, who stands at x = 640, and level with the weapon, so its up axis should
    // be (-1, 0). Pointer y grows downwards: SetUp's y = 100 is above.
    f.In().PointerMove({100, 360});
    f.Steps(2);
    EXPECT_TRUE(pistol->sendInfoMovement);
    EXPECT_TRUE(picture->flipX);
    ew::Vec2 up = ew::UpAxis(f.w.Obj("/Player/Weapons/Pistol")->Rotation());
    EXPECT_NEAR(up.x, -1, 1e-5) << "pointing at the mouse";
    f.In().PointerMove({1200, 360});
    f.Steps(2);
    EXPECT_FALSE(pistol->sendInfoMovement);
    EXPECT_FALSE(picture->flipX);
}

// An empty subclass gives these tests a suite name of their own. In this fixture f is a pointer,
// unlike in WeaponTest.
class TouchWeapon : public playfield::TouchField {};

TEST_F(TouchWeapon, TheAimStickAtRestPointsTheWeaponAlongPlusX) {
    f->Steps(1);
    ew::GameObject* pistol = f->w.Obj("/Player/Weapons/Pistol");
    // -180 + 90 = -90, the rotation at which the up axis is +X. The signs of the zeros matter:
    // atan2(+0, +0) is 0 and would turn the weapon to 90, pointing left.
    EXPECT_NEAR(pistol->Rotation(), -90, 1e-4) << "atan2(-0, -0) is -180 degrees";
    ew::Vec2 up = ew::UpAxis(pistol->Rotation());
    EXPECT_NEAR(up.x, 1, 1e-5);
    EXPECT_NEAR(up.y, 0, 1e-5);
    EXPECT_FALSE(f->Gun("Pistol")->sendInfoMovement) << "the picture lies right of the weapon";
}

TEST_F(TouchWeapon, TheAimStickTurnsTheWeaponAndFiresEvenASingleWeaponWhileHeld) {
    ew::AudioSource* effects = f->w.Get<ew::AudioSource>("/Game");
    uint32_t plays = effects->PlayCount();
    game::Joystick* aim = f->Stick("Aim");
    aim->OnPointerDown(playfield::At(980, 200)); // (-1, 0): left
    f->Steps(60);                                // 1.2 s of a 0.5 s cool-down
    ew::Vec2 up = ew::UpAxis(f->w.Obj("/Player/Weapons/Pistol")->Rotation());
    EXPECT_NEAR(up.x, -1, 1e-5);
    EXPECT_TRUE(f->Gun("Pistol")->sendInfoMovement);
    EXPECT_EQ(f->w.Obj("/Player/Look")->LocalScale().x, -1);
    // The first shot waits out a cool-down, so the shots come at about 0.5 s and 1.0 s; a third
    // would need about 1.5 s. With the mouse, the same Pistol does not repeat while the button is
    // held.
    EXPECT_EQ(effects->PlayCount(), plays + 2);

    // A released stick does not bring back the +X aim of a stick that was never touched; the
    // weapon keeps its last direction.
    aim->OnPointerUp(playfield::At(980, 200));
    f->Steps(60);
    EXPECT_EQ(effects->PlayCount(), plays + 2) << "released: no more shots";
    EXPECT_NEAR(ew::UpAxis(f->w.Obj("/Player/Weapons/Pistol")->Rotation()).x, -1, 1e-5) << "the aim stays";
}

} // namespace

namespace {

TEST_F(TouchWeapon, AStickListWithoutTheAimStickReadsNoInput) {
    ew::AudioSource* effects = f->w.Get<ew::AudioSource>("/Game");
    uint32_t plays = effects->PlayCount();
    ew::GameObject* pistol = f->w.Obj("/Player/Weapons/Pistol");
    float rest = pistol->Rotation();
    // Shortens the list so that the aim stick is no longer in it. The stick object itself still
    // takes the press below, but the weapon reads sticks through this list.
    f->Gm()->scriptedObject.joystick.resize(1);
    f->Stick("Aim")->OnPointerDown(playfield::At(980, 200));
    // The same 60 steps give two shots and a turn to the left when the stick is listed, so the
    // unchanged angle and play count show that its input is not read.
    f->Steps(60);
    EXPECT_EQ(pistol->Rotation(), rest);
    EXPECT_EQ(effects->PlayCount(), plays);
}

} // namespace
