// Actions bound to keys, mouse buttons and gamepad buttons; the gamepad's axes and the keys they
// make; the device used last; a gamepad unplugged.

#include "engine/ui/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using ew::Input;
using ew::InputDevice;

namespace {

// One frame of feeding: keys ("d", "pad:a"), mouse buttons ("mouse 0" down, "mouse-up 0") and a
// press the user interface takes ("claim").
void Feed(Input& in, const std::vector<std::string>& what) {
    for (const std::string& w : what) {
        if (w.rfind("mouse ", 0) == 0)
            in.PointerDown(w.back() - '0');
        else if (w.rfind("mouse-up ", 0) == 0)
            in.PointerUp(w.back() - '0');
        else if (w != "claim")
            in.KeyDown(w);
    }
    in.BeginFrame();
    for (const std::string& w : what)
        if (w == "claim") in.ClaimPress(Input::kMouse);
}

struct ActionCase {
    const char* name;
    std::vector<std::string> keys; // bound to "act"
    std::vector<std::string> fed;
    bool pressed, held;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class Actions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(Actions, ReadTheirKeysMouseButtonsAndGamepadButtons) {
    const ActionCase& c = GetParam();
    Input in;
    in.Bind("act", c.keys);
    Feed(in, c.fed);
    EXPECT_EQ(in.ActionPressed("act"), c.pressed);
    EXPECT_EQ(in.ActionHeld("act"), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Actions,
    ::testing::Values(ActionCase{"AKey", {"space"}, {"space"}, true, true},
                      ActionCase{"AnotherKey", {"space"}, {"x"}, false, false},
                      ActionCase{"NamesAreCaseInsensitive", {"Space"}, {"SPACE"}, true, true},
                      ActionCase{"TheMouse", {"mouse:left"}, {"mouse 0"}, true, true},
                      ActionCase{"AnotherMouseButton", {"mouse:left"}, {"mouse 1"}, false, false},
                      ActionCase{"TheRightMouseButton", {"mouse:right"}, {"mouse 1"}, true, true},
                      // a click on a button belongs to the button: it fires nothing
                      ActionCase{"APressTheUiTook", {"mouse:left"}, {"mouse 0", "claim"}, false, false},
                      ActionCase{"AGamepadButton", {"escape", "pad:start"}, {"pad:start"}, true, true},
                      ActionCase{"NotBoundAtAll", {}, {"space", "mouse 0"}, false, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Actions, HeldAfterTheFramePressedAndTheAxesReadTheMoves) {
    Input in;
    // Out of the box: WASD and the arrows move, the left mouse button fires.
    Feed(in, {"a", "mouse 0"});
    Feed(in, {});
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);
    EXPECT_TRUE(in.ActionHeld("fire"));
    EXPECT_FALSE(in.ActionPressed("fire")) << "pressed in the frame before";

    // Rebound: the new key moves, the old one no longer does.
    in.Bind("move-up", {"i"});
    in.Bind("fire", {"space"});
    Feed(in, {"w", "i", "mouse-up 0"});
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1);
    in.KeyUp("i");
    Feed(in, {});
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0) << "w is held but no longer moves up";
    EXPECT_FALSE(in.ActionHeld("fire"));
    EXPECT_EQ(in.Keys("move-up"), (std::vector<std::string>{"i"}));
}

TEST(InputNames, KeysMouseButtonsAndGamepadButtons) {
    for (const char* good :
         {"a", "0", "up", "space", "escape", "shift", "f1", "f12", "mouse:left", "mouse:middle", "pad:a",
          "pad:start", "pad:dpup", "pad:righttrigger", "pad:lsleft"})
        EXPECT_TRUE(Input::IsInputName(good)) << good;
    for (const char* bad :
         {"", "A", "f0", "f13", "f01", "mouse", "mouse:back", "pad:", "pad:z", "pad:leftx", "ab"})
        EXPECT_FALSE(Input::IsInputName(bad)) << bad;
    EXPECT_TRUE(Input::IsPadButton("rightshoulder"));
    EXPECT_FALSE(Input::IsPadButton("righttrigger")) << "an axis, not a button";
    EXPECT_TRUE(Input::IsPadAxis("righttrigger"));
}

// A gamepad's axes: their values as fed (held to their ranges), and past half way the keys the
// menus and the fire action read; they let go only below a third.
TEST(GamepadAxes, ValuesAndTheKeysTheyMake) {
    Input in;
    in.PadConnected(7);
    struct Step {
        const char* axis;
        float value;
        float reads;
        const char* key; // held after this step, or null for none of the left stick's keys
    };
    const Step steps[] = {
        {"leftx", 0.4f, 0.4f, nullptr},
        {"leftx", 0.5f, 0.5f, "pad:lsright"},
        {"leftx", 0.34f, 0.34f, "pad:lsright"}, // between a third and a half: still held
        {"leftx", 0.3f, 0.3f, nullptr},
        {"leftx", -2.0f, -1.0f, "pad:lsleft"},
        {"leftx", 0, 0, nullptr},
        {"lefty", 0.9f, 0.9f, "pad:lsdown"},
        {"lefty", -0.9f, -0.9f, "pad:lsup"},
    };
    for (const Step& s : steps) {
        in.PadAxis(s.axis, s.value);
        in.BeginFrame();
        SCOPED_TRACE(std::string(s.axis) + " " + std::to_string(s.value));
        EXPECT_FLOAT_EQ(in.PadAxisValue(s.axis), s.reads);
        for (const char* key : {"pad:lsright", "pad:lsleft", "pad:lsup", "pad:lsdown"})
            EXPECT_EQ(in.KeyHeld(key), s.key && std::string(s.key) == key) << key;
    }
    in.PadAxis("righttrigger", -0.5f);
    in.PadAxis("bogus", 1);
    in.BeginFrame();
    EXPECT_EQ(in.PadAxisValue("righttrigger"), 0) << "a trigger runs 0 to 1";
    EXPECT_EQ(in.PadAxisValue("bogus"), 0);
    in.PadAxis("righttrigger", 0.8f);
    in.BeginFrame();
    EXPECT_TRUE(in.KeyPressed("pad:righttrigger"));
}

TEST(GamepadAxes, UnpluggingLetsGoOfEverythingTheGamepadHeld) {
    Input in;
    std::vector<ew::InputCall::Kind> fed;
    in.onFeed = [&](const ew::InputCall& c) { fed.push_back(c.kind); };
    in.PadConnected(3);
    in.KeyDown("pad:a");
    in.KeyDown("d");
    in.PadAxis("leftx", 1);
    in.BeginFrame();
    ASSERT_EQ(in.PadCount(), 1);
    ASSERT_FALSE(in.PadUnplugged());
    in.PadDisconnected(3);
    in.BeginFrame();
    EXPECT_TRUE(in.PadUnplugged());
    EXPECT_EQ(in.PadCount(), 0);
    EXPECT_FALSE(in.KeyHeld("pad:a"));
    EXPECT_FALSE(in.KeyHeld("pad:lsright"));
    EXPECT_EQ(in.PadAxisValue("leftx"), 0);
    EXPECT_TRUE(in.KeyHeld("d")) << "the keyboard is not the gamepad";
    in.BeginFrame();
    EXPECT_FALSE(in.PadUnplugged()) << "for one frame";
    using K = ew::InputCall::Kind;
    // A recorder hears the gamepad's calls, and not the keys its axis made.
    EXPECT_EQ(fed, (std::vector<K>{K::PadConnected, K::KeyDown, K::KeyDown, K::PadAxis, K::PadDisconnected}));
}

TEST(LastDevice, FollowsWhatThePlayerTouchedLast) {
    Input in;
    in.BeginFrame();
    EXPECT_EQ(in.LastDevice(), InputDevice::None);
    const std::pair<std::function<void(Input&)>, InputDevice> steps[] = {
        {[](Input& i) { i.PadConnected(1); }, InputDevice::None},        // plugging in is no use
        {[](Input& i) { i.PadAxis("leftx", 0.2f); }, InputDevice::None}, // a stick at rest, drifting
        {[](Input& i) { i.PadAxis("leftx", 0.7f); }, InputDevice::Gamepad},
        {[](Input& i) { i.KeyDown("w"); }, InputDevice::KeyboardMouse},
        {[](Input& i) { i.KeyDown("pad:b"); }, InputDevice::Gamepad},
        {[](Input& i) {
             i.PointerMove({3, 4});
         },
         InputDevice::KeyboardMouse},
        {[](Input& i) {
             i.TouchDown(9, {3, 4});
         },
         InputDevice::Touch},
        {[](Input& i) { i.PointerDown(0); }, InputDevice::KeyboardMouse},
    };
    for (size_t n = 0; n < std::size(steps); ++n) {
        steps[n].first(in);
        in.BeginFrame();
        EXPECT_EQ(in.LastDevice(), steps[n].second) << "step " << n;
    }
}

} // namespace
