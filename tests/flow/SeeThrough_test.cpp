// The play screen's buttons and sticks let the player see what moves under them: an enemy, an enemy
// bullet or an edge marker under one makes it translucent, and it turns opaque again once nothing is.

#include "data/PlayerSettings.h"
#include "enemies/EdgeMarkers.h"
#include "enemies/ShootEnemy.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kElements[] = {"Pause", "Shop", "Item0", "Item1", "Item2", "MoveStick", "AimStick"};

std::string ElementPath(const std::string& name) { return "/Canvas/Screens/Play/" + name; }

/// The element's alpha as drawn: its CanvasGroup's (1 when it has none).
float AlphaOf(test::LivePlay& play, const std::string& name) {
    const ew::GameObject* o = play.w->Obj(ElementPath(name));
    EXPECT_NE(o, nullptr) << name;
    const ew::CanvasGroup* group = o ? o->GetComponent<ew::CanvasGroup>() : nullptr;
    return group ? group->alpha : 1.0f;
}

/// The world point under the centre of the element's rectangle, through the main camera.
ew::Vec2 WorldUnder(test::LivePlay& play, const std::string& name) {
    const auto* rt = play.w->Get<ew::RectTransform>(ElementPath(name));
    const ew::Rect r = rt->CanvasRect();
    const ew::Vec2 screen = rt->GetCanvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    return ew::Camera::Main(play.w->S())->ScreenToWorldPoint(screen).xy();
}

/// The touch sticks as the controls: the sticks show, the buttons take their touch layout.
void UseTouch(test::LivePlay& play) {
    game::PrefsOf(play.w->W()).values.controls = game::ControlsChoice::Touch;
    play.Steps(2);
}

/// Frames with `thing` held at `at` before each (the crowd would walk it off the element).
void HoldFor(test::LivePlay& play, ew::GameObject* thing, ew::Vec2 at, int frames) {
    for (int f = 0; f < frames; ++f) {
        thing->SetPosition({at.x, at.y, 0});
        play.Steps(1);
    }
}

TEST(SeeThrough, NothingUnderLeavesEveryElementOpaque) {
    test::LivePlay play;
    play.Shield();
    UseTouch(play);
    // An enemy in the middle of the view is under none of them.
    ASSERT_NE(play.Spawn("templates/enemies/grunt", {2, 1}), nullptr);
    play.Seconds(0.5f);
    for (const char* name : kElements) {
        ASSERT_TRUE(play.w->Obj(ElementPath(name))->ActiveInHierarchy()) << name;
        ASSERT_NE(play.w->Obj(ElementPath(name))->GetComponent<ew::CanvasGroup>(), nullptr) << name;
        EXPECT_FLOAT_EQ(AlphaOf(play, name), 1.0f) << name;
    }
}

struct Under {
    const char* what; ///< "enemy", "bullet" or "marker"
    const char* element;
    bool touch; ///< under touch controls (the sticks show, the buttons move and grow)
};

class UnderElement : public ::testing::TestWithParam<Under> {};

// Places the thing under the element; returns the object to take away again.
ew::GameObject* Place(test::LivePlay& play, const Under& u) {
    const ew::Vec2 at = WorldUnder(play, u.element);
    const std::string what = u.what;
    if (what == "enemy") return play.Spawn("templates/enemies/grunt", at);
    if (what == "bullet") {
        ew::GameObject* b = play.Spawn("templates/enemies/bullet", at);
        if (auto* bullet = b ? b->GetComponent<game::BulletEnemy>() : nullptr) {
            bullet->speed = 0; // stays put
            bullet->range = 100;
        }
        return b;
    }
    // A shooter far out along the line from the view's centre through the element: its marker sits
    // at the view's edge on that line, under the element, while the shooter itself is out of view.
    const ew::Vec2 centre = ew::Camera::Main(play.w->S())->gameObject().Position().xy();
    const ew::Vec2 far = centre + (at - centre) * 6.0f;
    return play.Spawn("templates/enemies/gunner", far);
}

TEST_P(UnderElement, MakesItTranslucentUntilItLeaves) {
    const Under u = GetParam();
    test::LivePlay play;
    play.Shield();
    if (u.touch) UseTouch(play);
    ASSERT_TRUE(play.w->Obj(ElementPath(u.element))->ActiveInHierarchy());
    ASSERT_FLOAT_EQ(AlphaOf(play, u.element), 1.0f);

    ew::GameObject* thing = Place(play, u);
    ASSERT_NE(thing, nullptr);
    const ew::Vec2 at = thing->Position().xy();
    HoldFor(play, thing, at, 4); // a look at the crowd, then a frame or more of the fade
    if (std::string(u.what) == "marker") {
        ASSERT_FALSE(play.InView(thing->Position().xy())) << "the shooter itself must be out of view";
        const auto* markers = ew::Camera::Main(play.w->S())->gameObject().GetComponent<game::EdgeMarkers>();
        ASSERT_NE(markers, nullptr);
        int shown = 0;
        for (const ew::ObjRef& m : markers->Markers()) shown += m.Get() && m.Get()->ActiveSelf() ? 1 : 0;
        ASSERT_EQ(shown, 1);
    }
    const float during = AlphaOf(play, u.element);
    EXPECT_LT(during, 1.0f) << "fading in, not at once";
    HoldFor(play, thing, at, 15);
    EXPECT_NEAR(AlphaOf(play, u.element), 0.35f, 1e-4f);
    // The other elements stay as they were.
    for (const char* other : kElements) {
        if (std::string(other) == u.element) continue;
        EXPECT_FLOAT_EQ(AlphaOf(play, other), 1.0f) << other;
    }

    play.w->S().Destroy(thing);
    play.Steps(4);
    EXPECT_GT(AlphaOf(play, u.element), 0.35f);
    EXPECT_LT(AlphaOf(play, u.element), 1.0f) << "fading out, not at once";
    play.Seconds(0.3f);
    EXPECT_FLOAT_EQ(AlphaOf(play, u.element), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Play, UnderElement,
                         ::testing::Values(Under{"enemy", "Item0", false}, Under{"enemy", "Item0", true},
                                           Under{"bullet", "Item0", false}, Under{"marker", "Item0", false},
                                           Under{"enemy", "Pause", false}, Under{"bullet", "Shop", true},
                                           Under{"enemy", "AimStick", true},
                                           Under{"bullet", "MoveStick", true}),
                         [](const ::testing::TestParamInfo<Under>& p) {
                             return std::string(p.param.what) + p.param.element +
                                    (p.param.touch ? "Touch" : "");
                         });

} // namespace
