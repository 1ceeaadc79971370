// Animators: parameters, transitions, playing a state from its start, frame timing, non-looping
// ends, the sprite written to the renderer, and animation events reaching the object or an ancestor.

#include "MediaFiles.h"
#include "engine/core/Reflection.h"
#include "engine/render/Animation.h"
#include "engine/render/Render2D.h"
#include "support/engine/Harness.h"

#include <gtest/gtest.h>

using test::TestWorld;

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

/// Receives animation events and writes each call into Calls() as "label:Operation [argument]".
class Sink final : public ew::Component {
public:
    std::string label;
    static void Describe(ew::TypeInfo<Sink>& t) {
        t.Field("label", &Sink::label)
            .Operation("Recoil", &Sink::Recoil)
            .Operation("Say", &Sink::Say)
            .Operation("Step", &Sink::Step);
    }
    void Recoil() { Calls().push_back(label + ":Recoil"); }
    void Say(std::string s) { Calls().push_back(label + ":Say " + s); }
    void Step() { Calls().push_back(label + ":Step"); }
};

/// Has only "Step", so the other events pass it by.
class Stepper final : public ew::Component {
public:
    static void Describe(ew::TypeInfo<Stepper>& t) { t.Operation("Step", &Stepper::Step); }
    void Step() { Calls().push_back("stepper:Step"); }
};

void Register(ew::TypeRegistry& t) {
    t.Add<Sink>("Sink");
    t.Add<Stepper>("Stepper");
}

// At 10 frames per second and ticks of 0.05 s a frame lasts two ticks; a state's first tick shows
// its first frame without advancing.
const char* kController = R"({"version": 1,
  "parameters": [{"name": "walk", "kind": "Bool"},
                 {"name": "walkX", "kind": "Float", "defaultValue": 0.5},
                 {"name": "armed", "kind": "Bool", "defaultValue": 1}],
  "states": [
    {"name": "Idle", "frames": ["art/a.png"], "fps": 10},
    {"name": "Walk", "frames": ["art/b.png", "art/c.png"], "fps": 10, "events": [{"frame": 1, "operation": "Step"}]},
    {"name": "Fire", "frames": ["art/a.png", "art/b.png", "art/c.png"], "fps": 10, "loop": false, "next": "Idle",
     "events": [{"frame": 0, "operation": "Recoil"}, {"frame": 2, "operation": "Say", "argument": "bang"}]},
    {"name": "Hold", "frames": ["art/a.png", "art/b.png"], "fps": 10, "loop": false,
     "events": [{"frame": 1, "operation": "Nobody"}]}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "test": "True"},
                                                 {"parameter": "walkX", "test": "Greater", "value": 0}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "test": "False"}]},
    {"from": "*", "to": "Walk", "conditions": [{"parameter": "walkX", "test": "Greater", "value": 5}]}],
  "defaultState": "Idle"})";

// The ranged enemy's shape: the animator sits two levels below the component that takes its event.
const char* kScene = R"({"version": 1, "objects": [
  {"name": "Root", "components": [{"type": "Sink", "label": "root"}], "children": [
    {"name": "Mid", "components": [{"type": "Sink", "label": "mid"}], "children": [
      {"name": "Body", "components": [{"type": "Stepper"}, {"type": "SpriteRenderer"},
                                      {"type": "Animator", "controller": "anim/hero.json"}]}]},
    {"name": "Gun", "components": [{"type": "Animator", "controller": "anim/hero.json",
                                    "target": "/Root/Gun/Picture#SpriteRenderer"}],
     "children": [{"name": "Picture", "components": [{"type": "SpriteRenderer"}]}]}]}
]})";

constexpr float kTick = 0.05f;

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        w = std::make_unique<TestWorld>(kScene, Register,
                                        std::map<std::string, std::string>{{"anim/hero.json", kController},
                                                                           {"art/a.png", test::TinyPng(1)},
                                                                           {"art/b.png", test::TinyPng(2)},
                                                                           {"art/c.png", test::TinyPng(3)}});
        ASSERT_TRUE(w->Loaded());
        anim = w->Get<ew::Animator>("/Root/Mid/Body");
        ASSERT_NE(anim, nullptr);
    }
    void Ticks(int n) { w->Frames(n, kTick); }
    std::string Shown(const std::string& path = "/Root/Mid/Body") {
        auto* r = w->Get<ew::SpriteRenderer>(path);
        return r && r->sprite ? r->sprite->assetPath : "";
    }
    /// Error lines that mention `text`.
    int ErrorsAbout(const std::string& text) {
        int n = 0;
        for (const auto& l : w->Log().Lines())
            n += l.level == ew::LogLevel::Error && l.text.find(text) != std::string::npos;
        return n;
    }
    int Errors() {
        int n = 0;
        for (const auto& l : w->Log().Lines()) n += l.level == ew::LogLevel::Error;
        return n;
    }
    std::unique_ptr<TestWorld> w;
    ew::Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndUnknownNamesAreIgnoredQuietly) {
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_FLOAT_EQ(anim->GetFloat("walkX"), 0.5f);
    EXPECT_TRUE(anim->GetBool("armed"));

    anim->SetFloat("walkX", -2);
    anim->SetBool("armed", false);
    // Unknown names, and names of the other kind, change nothing and read as false or 0.
    anim->SetBool("run", true);
    anim->SetFloat("walk", 1);
    anim->SetBool("walkX", true);
    EXPECT_FLOAT_EQ(anim->GetFloat("walkX"), -2);
    EXPECT_FALSE(anim->GetBool("armed"));
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_FALSE(anim->GetBool("run"));
    EXPECT_FLOAT_EQ(anim->GetFloat("run"), 0);
    for (int i = 0; i < 5; ++i) {
        anim->SetFloat("walkY", 1); // a look without that parameter, fed every frame
        Ticks(1);
    }
    EXPECT_EQ(w->Log().Lines().size(), 0u);
    EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, TransitionsFireWhenAllTheirConditionsHold) {
    struct Step {
        const char* parameter;
        float value;
        const char* state; // after one tick
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"both conditions hold", {{"walk", 1, "Walk"}}},
        {"one condition of two", {{"walkX", -1, "Idle"}, {"walk", 1, "Idle"}, {"walkX", 1, "Walk"}}},
        {"back when the bool drops", {{"walk", 1, "Walk"}, {"walk", 0, "Idle"}}},
        {"from any state", {{"walkX", 6, "Walk"}}},
        {"the float must be strictly greater", {{"walkX", 5, "Idle"}, {"walkX", 5.01f, "Walk"}}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const Step& s : c.steps) {
            if (std::string(s.parameter) == "walk")
                anim->SetBool(s.parameter, s.value != 0);
            else
                anim->SetFloat(s.parameter, s.value);
            Ticks(1);
            EXPECT_EQ(anim->CurrentState(), s.state)
                << c.what << ", after " << s.parameter << " = " << s.value;
        }
    }
}

TEST_F(AnimatorTest, ATransitionIntoTheCurrentStateDoesNotRestartIt) {
    anim->SetBool("walk", true); // keeps Walk -> Idle from firing
    anim->SetFloat("walkX", 6);  // "*" -> Walk holds on every tick from now on
    Ticks(3);                    // entered, then 0.1 s in: the second frame
    ASSERT_EQ(anim->CurrentState(), "Walk");
    EXPECT_EQ(anim->CurrentFrame(), 1);
    EXPECT_NEAR(anim->StateTime(), 0.1f, 1e-5f);
    Ticks(1);
    EXPECT_EQ(anim->CurrentFrame(), 1); // still going, not back at the start
    EXPECT_NEAR(anim->StateTime(), 0.15f, 1e-5f);
    Ticks(1);
    EXPECT_EQ(anim->CurrentFrame(), 0); // and round the loop
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stepper:Step"}));
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsStartEvenWhenItIsPlaying) {
    anim->SetBool("walk", true);
    anim->Play("Walk");
    EXPECT_EQ(anim->CurrentState(), "Walk");
    EXPECT_EQ(Shown(), "art/b.png"); // the first frame shows at once
    Ticks(3);
    ASSERT_EQ(anim->CurrentFrame(), 1);
    EXPECT_EQ(Shown(), "art/c.png");

    anim->Play("Walk");
    EXPECT_EQ(anim->CurrentFrame(), 0);
    EXPECT_EQ(anim->StateTime(), 0);
    EXPECT_EQ(Shown(), "art/b.png");
    Ticks(2);
    EXPECT_EQ(anim->CurrentFrame(), 0); // the restart shows its first frame for a whole frame time
    Ticks(1);
    EXPECT_EQ(anim->CurrentFrame(), 1);
    // Each showing of frame 1 fired its event once: before the restart and after it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stepper:Step", "stepper:Step"}));

    // A start part-way in, as a fraction of the state's length.
    anim->Play("Fire", 0, 0.5f);
    EXPECT_EQ(anim->CurrentFrame(), 1);
    EXPECT_EQ(Shown(), "art/b.png");
}

TEST_F(AnimatorTest, AnUnknownStateIsReportedOnceAndChangesNothing) {
    anim->SetBool("walk", true);
    anim->Play("Walk");
    Ticks(3);
    anim->Play("Wlak");
    anim->Play("Wlak");
    EXPECT_EQ(anim->CurrentState(), "Walk");
    EXPECT_EQ(anim->CurrentFrame(), 1);
    EXPECT_EQ(ErrorsAbout("no state \"Wlak\""), 1);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(AnimatorTest, FramesAdvanceWithScaledTimeTimesSpeed) {
    struct Case {
        float timeScale;
        float speed;
        int frame; // of "Fire" after three ticks
    };
    const Case cases[] = {{1, 1, 1}, {1, 2, 2}, {0, 1, 0}, {0.5f, 1, 0}, {0.5f, 2, 1}};
    for (const Case& c : cases) {
        SetUp();
        w->W().time.timeScale = c.timeScale;
        anim->speed = c.speed;
        anim->Play("Fire");
        Ticks(3);
        EXPECT_EQ(anim->CurrentFrame(), c.frame) << "time scale " << c.timeScale << ", speed " << c.speed;
    }
}

TEST_F(AnimatorTest, EventsFireOnceAsTheirFrameIsShownOnTheNearestObjectThatHasThem) {
    anim->Play("Fire");
    Ticks(1); // frame 0: Recoil goes past the body (whose Stepper lacks it) to Mid, not Root
    EXPECT_EQ(Calls(), (std::vector<std::string>{"mid:Recoil"}));
    Ticks(3); // frames 0 and 1 again: nothing new
    EXPECT_EQ(Calls().size(), 1u);
    Ticks(1); // frame 2, with its string argument
    EXPECT_EQ(Calls(), (std::vector<std::string>{"mid:Recoil", "mid:Say bang"}));
    Ticks(1);
    EXPECT_EQ(anim->CurrentState(), "Fire");
    Ticks(1); // the last frame has had its time: on to "next"
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(Shown(), "art/a.png");

    // Each start shows the first frame anew and fires its event again, also a restart that comes
    // before the state got any further.
    Calls().clear();
    anim->Play("Fire");
    Ticks(2);
    anim->Play("Fire");
    Ticks(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"mid:Recoil", "mid:Recoil"}));
}

TEST_F(AnimatorTest, EventsReachTheRootFromAChildAnimatorThatTargetsAnotherRenderer) {
    auto* gun = w->Get<ew::Animator>("/Root/Gun");
    gun->Play("Fire");
    EXPECT_EQ(Shown("/Root/Gun/Picture"), "art/a.png");
    Ticks(5);
    EXPECT_EQ(Shown("/Root/Gun/Picture"), "art/c.png");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"root:Recoil", "root:Say bang"}));
}

TEST_F(AnimatorTest, ANonLoopingStateWithoutNextHoldsItsLastFrame) {
    anim->Play("Hold");
    Ticks(20);
    EXPECT_EQ(anim->CurrentState(), "Hold");
    EXPECT_EQ(anim->CurrentFrame(), 1);
    EXPECT_EQ(Shown(), "art/b.png");
    // Its event has no receiver anywhere up the chain: one error, not one per frame.
    EXPECT_EQ(ErrorsAbout("Nobody"), 1);
}

TEST_F(AnimatorTest, ALoopingStateFiresItsEventOnEveryLoop) {
    anim->SetBool("walk", true);
    anim->Play("Walk");
    Ticks(1 + 4 * 8); // eight loops of 0.2 s after the first tick showed frame 0
    EXPECT_EQ(Calls().size(), 8u);
    EXPECT_EQ(anim->CurrentFrame(), 0);
}

// A few parameters are kept inside the animator and more elsewhere: both kinds of controller keep
// each value apart, start from the defaults, and drive transitions on the last parameter; two
// copies of one animator keep values of their own.
TEST(AnimatorParameters, EachValueIsKeptApartWhateverTheirNumber) {
    for (int n : {1, 4, 5, 9}) {
        SCOPED_TRACE(std::to_string(n) + " parameters");
        std::string params;
        for (int i = 0; i < n; ++i)
            params += std::string(i ? ", " : "") + R"({"name": "p)" + std::to_string(i) +
                      R"(", "kind": "Float", "defaultValue": )" + std::to_string(i) + "}";
        std::string last = 'p' + std::to_string(n - 1);
        std::string controller = R"({"version": 1, "parameters": [)" + params + R"(],
          "states": [{"name": "A", "frames": ["art/a.png"]}, {"name": "B", "frames": ["art/b.png"]}],
          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": ")" +
                                 last + R"(", "test": "Greater", "value": 100}]}]})";
        TestWorld w(
            R"({"version": 1, "objects": [
            {"name": "One", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/n.json"}]},
            {"name": "Two", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/n.json"}]}]})",
            nullptr,
            {{"anim/n.json", controller}, {"art/a.png", test::TinyPng(1)}, {"art/b.png", test::TinyPng(2)}});
        ASSERT_TRUE(w.Loaded());
        auto* one = w.Get<ew::Animator>("/One");
        auto* two = w.Get<ew::Animator>("/Two");
        for (int i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(one->GetFloat('p' + std::to_string(i)), static_cast<float>(i));
        for (int i = 0; i < n; ++i) one->SetFloat('p' + std::to_string(i), 10.0f * static_cast<float>(i + 1));
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(one->GetFloat('p' + std::to_string(i)), 10.0f * static_cast<float>(i + 1));
            EXPECT_FLOAT_EQ(two->GetFloat('p' + std::to_string(i)), static_cast<float>(i));
        }
        one->SetFloat(last, 101);
        w.Frames(2, 0.05f);
        EXPECT_EQ(one->CurrentState(), "B");
        EXPECT_EQ(two->CurrentState(), "A");
    }
}

TEST(AnimatorController, NamesThatDoNotExistAreLoadErrors) {
    struct Case {
        const char* what;
        const char* controller;
        const char* mustMention;
    };
    const Case cases[] = {
        {"transition to an unknown state",
         R"({"version": 1, "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
         "no state \"B\""},
        {"unknown parameter",
         R"({"version": 1, "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "walk"}]}]})",
         "no parameter \"walk\""},
        {"a bool test on a float",
         R"({"version": 1, "parameters": [{"name": "x", "kind": "Float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "x", "test": "True"}]}]})",
         "does not fit the float parameter \"x\""},
        {"an event past the last frame",
         R"({"version": 1, "states": [{"name": "A", "events": [{"frame": 1, "operation": "Go"}]}]})",
         "at frame 1"},
        {"unknown next", R"({"version": 1, "states": [{"name": "A", "loop": false, "next": "Idel"}]})",
         "no state \"Idel\""},
        {"unknown default", R"({"version": 1, "states": [{"name": "A"}], "defaultState": "Z"})",
         "no state \"Z\""},
        {"a typo in a key", R"({"version": 1, "states": [{"name": "A", "fsp": 3}]})", "fsp"},
    };
    for (const Case& c : cases) {
        auto errors = test::LoadErrors(
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Animator", "controller": "anim/x.json"}]}]})",
            {}, {{"anim/x.json", c.controller}});
        bool found = false;
        for (const auto& e : errors)
            found = found || (e.find(c.mustMention) != std::string::npos &&
                              e.find("anim/x.json") != std::string::npos);
        EXPECT_TRUE(found) << c.what << ": " << (errors.empty() ? "no error" : errors.front());
    }
}

} // namespace
