// Keys, axes, button edges and the order of pointer events, read the way components read them:
// after World::Frame has begun a frame.

#include "engine/core/Log.h"
#include "engine/ui/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using ew::Input;
using ew::PointerRecord;
using ew::Vec2;

namespace {

struct AxisCase {
    std::vector<std::string> keys;
    float horizontal;
    float vertical;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << "keys";
    for (const std::string& k : c.keys) *os << " " << k;
}

class Axes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(Axes, FromHeldKeys) {
    Input in;
    for (const std::string& k : GetParam().keys) in.KeyDown(k);
    in.BeginFrame();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), GetParam().vertical);
}

INSTANTIATE_TEST_SUITE_P(KeyCombinations, Axes,
                         ::testing::Values(AxisCase{{}, 0, 0}, AxisCase{{"d"}, 1, 0},
                                           AxisCase{{"left"}, -1, 0}, AxisCase{{"w"}, 0, 1},
                                           AxisCase{{"down"}, 0, -1},
                                           AxisCase{{"a", "d"}, 0, 0},      // opposite keys cancel
                                           AxisCase{{"right", "a"}, 0, 0},  // across the two key sets too
                                           AxisCase{{"w", "up"}, 0, 1},     // two keys one way stay at 1
                                           AxisCase{{"a", "w"}, -1, 1},     // diagonal: each axis whole
                                           AxisCase{{"D", "Down"}, 1, -1},  // names are case-insensitive
                                           AxisCase{{"space", "f11"}, 0, 0} // other keys move nothing
                                           ));

TEST(Axes, FollowReleasesAndUnknownAxesReadZero) {
    Input in;
    in.KeyDown("d");
    in.KeyDown("w");
    in.BeginFrame();
    in.KeyUp("D");
    in.BeginFrame();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1);
    EXPECT_EQ(in.GetAxisRaw("Fire1"), 0);
}

// Mouse button 0 frame by frame: what happened between frames, then (held, went down, went up).
struct EdgeStep {
    std::vector<std::string> between;
    bool held, down, up;
};

TEST(Buttons, PressedThisFrameEdgesAndHeld) {
    const std::vector<EdgeStep> steps{
        {{}, false, false, false},
        {{"down"}, true, true, false},
        {{}, true, false, false}, // still held, no new edge
        {{"up"}, false, false, true},
        {{}, false, false, false},
        {{"down", "up"}, false, true, true}, // a click within one frame is still seen
        {{"down", "up", "down"}, true, true, true},
        {{"up", "up"}, false, false, true},
    };
    Input in;
    for (size_t i = 0; i < steps.size(); ++i) {
        for (const std::string& e : steps[i].between) e == "down" ? in.PointerDown(0) : in.PointerUp(0);
        in.BeginFrame();
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(in.MouseButton(0), steps[i].held);
        EXPECT_EQ(in.MouseButtonDown(0), steps[i].down);
        EXPECT_EQ(in.MouseButtonUp(0), steps[i].up);
        EXPECT_FALSE(in.MouseButton(1) || in.MouseButtonDown(1)); // other buttons untouched
    }
}

TEST(Buttons, StateChangesOnlyWhenAFrameBegins) {
    Input in;
    in.PointerMove({10, 20});
    in.PointerDown(0);
    in.KeyDown("d");
    in.KeyDown("x");
    // Still the previous frame: nothing read changes mid-frame.
    EXPECT_FALSE(in.MouseButton(0));
    EXPECT_EQ(in.PointerPosition(), (Vec2{0, 0}));
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    in.BeginFrame();
    EXPECT_TRUE(in.MouseButton(0));
    EXPECT_EQ(in.PointerPosition(), (Vec2{10, 20}));
    EXPECT_TRUE(in.KeyPressed("x"));
    in.BeginFrame();
    EXPECT_FALSE(in.KeyPressed("x"));
    EXPECT_TRUE(in.KeyHeld("x"));
}

using Kind = PointerRecord::Kind;

std::vector<std::string> Describe(const std::vector<PointerRecord>& events) {
    std::vector<std::string> out;
    for (const PointerRecord& r : events) {
        const char* k = r.kind == Kind::Down ? "down" : r.kind == Kind::Move ? "move" : "up";
        out.push_back(std::string(k) + " p" + std::to_string(r.pointerId) + " b" + std::to_string(r.button) +
                      " " + std::to_string(static_cast<int>(r.position.x)) + "," +
                      std::to_string(static_cast<int>(r.position.y)));
    }
    return out;
}

TEST(PointerEvents, KeptInOrderUntilTheNextFrameWithMovesMerged) {
    Input in;
    in.PointerMove({5, 5});
    in.PointerDown(0);
    in.PointerMove({6, 6});
    in.PointerMove({7, 7}); // merged into the move before
    in.PointerUp(0);
    in.PointerDown(1);
    in.BeginFrame();
    EXPECT_EQ(Describe(in.PointerEvents()),
              (std::vector<std::string>{"move p0 b0 5,5", "down p0 b0 5,5", "move p0 b0 7,7", "up p0 b0 7,7",
                                        "down p0 b1 7,7"}));
    in.BeginFrame();
    EXPECT_TRUE(in.PointerEvents().empty());
}

TEST(PointerEvents, TouchesAreOwnPointersAndTheFirstDrivesTheMouse) {
    Input in;
    in.TouchDown(100, {10, 600});
    in.TouchDown(200, {1200, 600});
    in.TouchMove(200, {1150, 550});
    in.TouchMove(100, {20, 610});
    in.BeginFrame();
    EXPECT_EQ(Describe(in.PointerEvents()),
              (std::vector<std::string>{"down p1 b0 10,600", "down p2 b0 1200,600", "move p2 b0 1150,550",
                                        "move p1 b0 20,610"}));
    EXPECT_TRUE(in.MouseButtonDown(0));
    EXPECT_EQ(in.PointerPosition(), (Vec2{20, 610})); // the first finger, not the second

    in.TouchUp(100, {20, 610});
    in.TouchMove(200, {1100, 500}); // the second finger does not become the mouse
    in.TouchDown(300, {640, 360});  // a new finger takes the free pointer id 1
    in.BeginFrame();
    EXPECT_EQ(Describe(in.PointerEvents()),
              (std::vector<std::string>{"up p1 b0 20,610", "move p2 b0 1100,500", "down p1 b0 640,360"}));
    EXPECT_FALSE(in.MouseButton(0));
    EXPECT_TRUE(in.MouseButtonUp(0));
    EXPECT_EQ(in.PointerPosition(), (Vec2{20, 610}));
}

// A flood of fingers (thousands in a damaged replay) is held to what a real screen reports: the
// first ten are followed, the rest ignored with one warning, and a lifted finger frees its place.
TEST(PointerEvents, AtMostTenFingersAreFollowed) {
    const std::string warning = "more than 10 fingers on the screen at once: the others are ignored";
    ew::LogCapture log;
    Input in;
    for (int64_t finger = 1; finger <= 8000; ++finger) in.TouchDown(finger, {1, 1});
    in.TouchMove(8000, {5, 5}); // an ignored finger moves nothing
    in.BeginFrame();
    ASSERT_EQ(in.PointerEvents().size(), Input::kMaxTouches);
    EXPECT_EQ(in.PointerEvents().back().pointerId, 10);
    EXPECT_EQ(log.Count(warning, ew::LogLevel::Warning), 1);

    in.TouchUp(4, {1, 1});
    in.TouchDown(9000, {2, 2});
    in.TouchDown(9001, {3, 3});
    in.BeginFrame();
    EXPECT_EQ(Describe(in.PointerEvents()), (std::vector<std::string>{"up p4 b0 1,1", "down p4 b0 2,2"}));
    EXPECT_EQ(log.Count(warning), 1);
}

TEST(PointerEvents, SdlEventsFeedKeysMouseAndFingers) {
    Input in;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    EXPECT_TRUE(in.HandleSdlEvent(e, {1, 1}, {1280, 720}));
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    in.HandleSdlEvent(e, {2, 2}, {1280, 720}); // high-DPI: window units are two pixels
    e.button.which = SDL_TOUCH_MOUSEID;        // SDL's mouse copy of a touch: dropped
    in.HandleSdlEvent(e, {2, 2}, {1280, 720});
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    in.HandleSdlEvent(e, {1, 1}, {1280, 720});
    in.BeginFrame();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);
    EXPECT_EQ(Describe(in.PointerEvents()),
              (std::vector<std::string>{"move p0 b0 200,100", "down p0 b0 200,100", "down p1 b0 640,180"}));
}

// Losing the focus drops what was held and reads as no focus from the next frame until it is back;
// SDL's focus and minimise events feed the same calls, and a recorder sees them.
TEST(Focus, LostReleasesEverythingUntilGained) {
    Input in;
    std::vector<ew::InputCall::Kind> fed;
    in.onFeed = [&](const ew::InputCall& c) { fed.push_back(c.kind); };
    in.KeyDown("d");
    in.PointerDown(0);
    in.BeginFrame();
    ASSERT_TRUE(in.HasFocus());
    in.FocusLost();
    EXPECT_TRUE(in.HasFocus()) << "until the next frame begins";
    in.BeginFrame();
    EXPECT_FALSE(in.HasFocus());
    EXPECT_FALSE(in.KeyHeld("d"));
    EXPECT_FALSE(in.MouseButton(0));
    in.FocusGained();
    in.BeginFrame();
    EXPECT_TRUE(in.HasFocus());
    in.FocusLost(); // and back before the next frame: that frame still sees it lost
    in.FocusGained();
    in.BeginFrame();
    EXPECT_FALSE(in.HasFocus());
    in.BeginFrame();
    EXPECT_TRUE(in.HasFocus());

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    for (auto [event, focused] : {std::pair{SDL_WINDOWEVENT_MINIMIZED, false},
                                  {SDL_WINDOWEVENT_FOCUS_GAINED, true},
                                  {SDL_WINDOWEVENT_FOCUS_LOST, false}}) {
        e.window.event = static_cast<Uint8>(event);
        in.HandleSdlEvent(e, {1, 1}, {1280, 720});
        in.BeginFrame();
        EXPECT_EQ(in.HasFocus(), focused) << int(event);
    }
    using K = ew::InputCall::Kind;
    EXPECT_EQ(fed, (std::vector<K>{K::KeyDown, K::PointerDown, K::FocusLost, K::FocusGained, K::FocusLost,
                                   K::FocusGained, K::FocusLost, K::FocusGained, K::FocusLost}));
}

} // namespace
