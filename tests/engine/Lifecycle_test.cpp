// The order of the moments, spawning, destruction, handles, time and routines.

#include "engine/render/Render2D.h"
#include "support/engine/Harness.h"
#include "support/engine/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using test::Journal;
using test::Probe;
using test::TestWorld;

namespace {

const char* kTwoProbes = R"({"version": 1, "objects": [
  {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
  {"name": "B", "active": false, "components": [{"type": "Probe", "label": "b"}]},
  {"name": "C", "components": [{"type": "Probe", "label": "c", "enabled": false}]}
]})";

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
};

TEST_F(Lifecycle, LoadStepsRunAtLoadAndFirstTicksBeforeTheFirstFrame) {
    TestWorld w(kTwoProbes, test::RegisterProbe);
    ASSERT_TRUE(w.Loaded());
    // Inactive B gets nothing; disabled C still gets its load step (its object is active).
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:load value=0", "c:load value=0"}));
    w.Frame();
    EXPECT_EQ(Journal().back(), "a:first value=0");
    EXPECT_EQ(w.Get<Probe>("/A")->frames, 1);
    EXPECT_EQ(w.Get<Probe>("/C")->frames, 0);
}

TEST_F(Lifecycle, ActivationRunsTheLoadStepAndEnablingTheFirstTick) {
    TestWorld w(kTwoProbes, test::RegisterProbe);
    w.Frames(2);
    Journal().clear();
    w.Obj("/B")->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b:load value=0"}));
    w.Get<Probe>("/C")->SetEnabled(true);
    w.Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b:load value=0", "b:first value=0", "c:first value=0"}));
    // Each first tick runs once only, through disable and enable again.
    w.Get<Probe>("/C")->SetEnabled(false);
    w.Frame();
    w.Get<Probe>("/C")->SetEnabled(true);
    w.Frame();
    EXPECT_EQ(Journal().size(), 3u);
}

// A page hidden may be closed without another word: Suspend reaches what Close would, as often as
// the page hides, and nothing once the world has closed.
TEST_F(Lifecycle, SuspendReachesWhatCloseWouldUntilTheWorldCloses) {
    TestWorld w(kTwoProbes, test::RegisterProbe);
    w.Frame();
    Journal().clear();
    w.W().Suspend();
    w.W().Suspend();
    // Inactive B and never-started C are left out, as they are from Close.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:suspend", "a:suspend"}));
    w.W().Close();
    w.W().Suspend();
    w.W().Close();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:suspend", "a:suspend", "a:quit"}));
}

// Waiting components are not looked at again until something could have readied them; each kind of
// change alone, after frames in which nothing happened, still starts its component.
TEST_F(Lifecycle, EachChangeAloneStartsItsWaitingComponent) {
    struct Case {
        const char* change;
        std::function<void(TestWorld&)> apply;
        std::string first;
    };
    const Case cases[] = {
        {"enable C", [](TestWorld& w) { w.Get<Probe>("/C")->SetEnabled(true); }, "c:first value=0"},
        {"activate B", [](TestWorld& w) { w.Obj("/B")->SetActive(true); }, "b:first value=0"},
    };
    for (const Case& c : cases) {
        TestWorld w(kTwoProbes, test::RegisterProbe);
        w.Frames(3);
        Journal().clear();
        c.apply(w);
        w.Frame();
        EXPECT_NE(std::find(Journal().begin(), Journal().end(), c.first), Journal().end()) << c.change;
    }
}

TEST_F(Lifecycle, DisabledComponentsGetNoTicksButCanBeCalled) {
    TestWorld w(kTwoProbes, test::RegisterProbe);
    w.Frames(3);
    Probe* c = w.Get<Probe>("/C");
    EXPECT_EQ(c->frames + c->physics, 0);
    c->Poke();
    EXPECT_EQ(c->calls, 1);
}

// Switches its target off at its own `off`th tick and on again at its `on`th: of its frame ticks,
// or of its physics ticks with `inPhysics`.
class Switcher final : public ew::Component {
public:
    ew::CompRef<Probe> target;
    int off = 0, on = 0;
    bool inPhysics = false;

    static void Describe(ew::TypeInfo<Switcher>& t) {
        t.Field("target", &Switcher::target)
            .Field("off", &Switcher::off)
            .Field("on", &Switcher::on)
            .Field("inPhysics", &Switcher::inPhysics);
    }

private:
    int ticks_ = 0;
    void Tick() {
        ++ticks_;
        if (ticks_ == off) target->SetEnabled(false);
        if (ticks_ == on) target->SetEnabled(true);
    }
    void OnFrameTick() override {
        if (!inPhysics) Tick();
    }
    void OnPhysicsTick() override {
        if (inPhysics) Tick();
    }
};

// A component switched off and on again during the frame loop ticks again, frame and physics
// ticks alike, whether the switch comes between frames or from another component's tick in the same
// frame (before or after its own place in the scene). Each frame runs one physics step and then the
// frame ticks; the pattern has one word a frame: P for a physics tick, F for a frame tick, - for none.
TEST_F(Lifecycle, AComponentSwitchedOffAndOnAgainTicksAgain) {
    struct Case {
        const char* name;
        const char* switcher; // the Switcher's fields, or null to switch from the test between frames
        bool switcherFirst;
        std::string pattern;
    };
    const Case cases[] = {
        {"between frames", nullptr, false, "PF PF - - PF PF PF PF"},
        {"frame tick before it", R"("off": 3, "on": 5)", true, "PF PF P - F PF PF PF"},
        {"frame tick after it", R"("off": 3, "on": 5)", false, "PF PF PF - - PF PF PF"},
        {"physics tick before it", R"("off": 3, "on": 5, "inPhysics": true)", true, "PF PF - - PF PF PF PF"},
        {"physics tick after it", R"("off": 3, "on": 5, "inPhysics": true)", false, "PF PF P - F PF PF PF"},
        {"off and on in one tick", R"("off": 3, "on": 3)", true, "PF PF PF PF PF PF PF PF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string probe = R"({"name": "P", "components": [{"type": "Probe"}]})";
        std::string objects = probe;
        if (c.switcher) {
            const std::string switcher =
                R"({"name": "S", "components": [{"type": "Switcher", "target": "/P#Probe", )" +
                std::string(c.switcher) + "}]}";
            objects = c.switcherFirst ? switcher + ", " + probe : probe + ", " + switcher;
        }
        TestWorld w(R"({"version": 1, "objects": [)" + objects + "]}", [](ew::TypeRegistry& t) {
            test::RegisterProbe(t);
            t.Add<Switcher>("Switcher");
        });
        ASSERT_TRUE(w.Loaded());
        Probe* p = w.Get<Probe>("/P");
        std::string pattern;
        for (int frame = 1; frame <= 8; ++frame) {
            if (!c.switcher && frame == 3) p->SetEnabled(false);
            if (!c.switcher && frame == 5) p->SetEnabled(true);
            const int frames = p->frames, physics = p->physics;
            w.Frame(0.02f);
            std::string word;
            if (p->physics > physics) word += 'P';
            if (p->frames > frames) word += 'F';
            if (word.empty()) word = '-';
            if (frame > 1) pattern += ' ';
            pattern += word;
        }
        EXPECT_EQ(pattern, c.pattern);
    }
}

TEST_F(Lifecycle, SpawnRunsTheLoadStepNowAndTheFirstTickLaterSoFieldsCanBeSet) {
    std::map<std::string, std::string> files{
        {"templates/thing.json", R"({"version": 1, "root": {"name": "Thing", "tag": "T",
           "components": [{"type": "Probe", "label": "thing"}]}})"}};
    TestWorld w(R"({"version": 1, "objects": [{"name": "Spawner", "components": [
        {"type": "Probe", "label": "spawner", "spawn": "templates/thing"}]}]})",
                test::RegisterProbe, files);
    ASSERT_TRUE(w.Loaded());
    w.Frame();
    Journal().clear();
    Probe* spawner = w.Get<Probe>("/Spawner");
    ew::GameObject* copy = w.W().Spawn(spawner->spawn, {3, 4, 0}, 90);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"thing:load value=0"}));
    copy->GetComponent<Probe>()->value = 7;
    w.Frame();
    EXPECT_EQ(Journal().back(), "thing:first value=7");
    EXPECT_EQ(copy->Position(), (ew::Vec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(copy->Rotation(), 90);
}

TEST_F(Lifecycle, DestroyedObjectsAreFoundByTagUntilTheFrameEnds) {
    TestWorld w(R"({"version": 1, "objects": [
        {"name": "E1", "tag": "Enemy"}, {"name": "E2", "tag": "Enemy", "children": [{"name": "Child"}]}]})");
    ew::GameObject* e2 = w.Obj("/E2");
    ew::ObjRef handle = e2->Ref();
    ew::ObjRef child = w.Obj("/E2/Child")->Ref();
    w.S().Destroy(e2);
    EXPECT_EQ(w.S().FindAllWithTag("Enemy").size(), 2u);
    EXPECT_TRUE(handle);
    w.Frame();
    EXPECT_EQ(w.S().FindAllWithTag("Enemy").size(), 1u);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(child);
    EXPECT_EQ(handle.Get(), nullptr);
    // A new object in the freed slot does not revive the old handle.
    w.S().CreateObject("Fresh");
    w.S().CreateObject("Fresher");
    EXPECT_FALSE(handle);
}

// Roots come and go in every pattern a play scene sees: one at a time, most of them at once, from
// the front and the back, with new ones joining between. The list of roots and the finders must
// keep scene order, and strike exactly the roots that went.
TEST_F(Lifecycle, RootsKeepTheirOrderAsTheyComeAndGo) {
    TestWorld w(R"({"version": 1, "objects": []})");
    std::vector<std::string> expected;
    int made = 0;
    auto make = [&] {
        std::string name = 'R' + std::to_string(made++);
        w.S().CreateObject(name)->SetTag("T");
        expected.push_back(name);
    };
    auto names = [](const std::vector<ew::GameObject*>& objects) {
        std::vector<std::string> out;
        for (const ew::GameObject* o : objects) out.push_back(o->name);
        return out;
    };
    for (int i = 0; i < 40; ++i) make();
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        // Each round destroys one in `every` of the roots still there, starting at a random one.
        const int every = round % 3 == 0 ? 1 + static_cast<int>(rng() % 2) : 5 + static_cast<int>(rng() % 20);
        std::vector<std::string> kept;
        size_t start = rng() % std::max<size_t>(1, expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            if (i >= start && (i - start) % static_cast<size_t>(every) == 0)
                w.S().Destroy(w.Obj("/" + expected[i]));
            else
                kept.push_back(expected[i]);
        }
        expected = kept;
        for (int n = static_cast<int>(rng() % 6); n > 0; --n) make();
        w.Frame();
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(names(w.S().FindAllWithTag("T")), expected);
        ASSERT_EQ(w.S().FindWithTag("T") ? w.S().FindWithTag("T")->name : "",
                  expected.empty() ? "" : expected[0]);
        for (const std::string& name : expected) ASSERT_NE(w.Obj("/" + name), nullptr) << name;
        ASSERT_EQ(w.Obj("/R" + std::to_string(made + 1)), nullptr);
        ASSERT_EQ(names(w.S().Roots()), expected);
        if (expected.size() < 10)
            for (int n = 0; n < 30; ++n) make();
    }
    EXPECT_EQ(names(w.S().Roots()), expected);
}

// The scene's list of components, read through a const scene, passes over the places of destroyed
// ones (first, middle and last alike) and keeps scene order.
TEST_F(Lifecycle, TheComponentListSkipsDestroyedComponentsInPlace) {
    TestWorld w(R"({"version": 1, "objects": []})", test::RegisterProbe);
    std::vector<Probe*> all;
    for (int i = 0; i < 12; ++i) {
        ew::GameObject* o = w.S().CreateObject('O' + std::to_string(i));
        all.push_back(o->AddComponent<Probe>());
    }
    // Few enough that the scene leaves their places open.
    for (int i : {0, 5, 11}) w.S().Destroy(&all[static_cast<size_t>(i)]->gameObject());
    w.Frame();
    std::vector<ew::Component*> expected;
    for (size_t i = 0; i < all.size(); ++i)
        if (i != 0 && i != 5 && i != 11) expected.push_back(all[i]);
    const ew::Scene& scene = w.S();
    const ew::ComponentList list = scene.AllComponents();
    EXPECT_EQ(std::vector<ew::Component*>(list.begin(), list.end()), expected);
    std::vector<ew::Component*> walked;
    for (ew::Component* c : scene.AllComponents()) walked.push_back(c);
    EXPECT_EQ(walked, expected) << "walked again, the same";
}

// A delayed destruction outlives the object it was for when that object goes early; the slot's
// next object must not go at the old time.
TEST_F(Lifecycle, ADelayedDestructionOfAnObjectGoneEarlySparesTheNextInItsSlot) {
    TestWorld w(R"({"version": 1, "objects": []})");
    std::vector<ew::GameObject*> shots;
    for (int i = 0; i < 200; ++i) shots.push_back(w.S().CreateObject("Shot"));
    for (ew::GameObject* s : shots) {
        w.W().Destroy(s, 0.5f);
        w.S().Destroy(s);
    }
    w.Frame();
    std::vector<ew::ObjRef> next;
    for (int i = 0; i < 200; ++i) next.push_back(w.S().CreateObject("Next")->Ref());
    w.Frames(60);
    EXPECT_TRUE(std::all_of(next.begin(), next.end(), [](const ew::ObjRef& r) { return bool(r); }));
    EXPECT_EQ(w.S().ObjectCount(), 200u);
}

// Objects and components are cut from blocks of their scene's memory; across many blocks, with
// some freed and reused, each must stay aligned and none may share memory with another.
TEST_F(Lifecycle, ObjectsAndComponentsHaveMemoryOfTheirOwn) {
    TestWorld w(R"({"version": 1, "objects": []})", test::RegisterProbe);
    std::vector<ew::GameObject*> objects;
    auto make = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ew::GameObject* o = w.S().CreateObject("O");
            o->AddComponent<Probe>();
            if (objects.size() % 3 == 0) o->AddComponent<ew::SpriteRenderer>(); // another size
            objects.push_back(o);
        }
    };
    make(12000); // several megabytes
    std::vector<ew::GameObject*> kept;
    for (size_t i = 0; i < objects.size(); ++i)
        if (i % 2)
            kept.push_back(objects[i]);
        else
            w.S().Destroy(objects[i]);
    objects = kept;
    w.Frame();
    make(9000);
    std::vector<std::pair<uintptr_t, uintptr_t>> spans; // [begin, end) of each live one
    for (ew::GameObject* o : objects) {
        auto at = reinterpret_cast<uintptr_t>(o);
        ASSERT_EQ(at % alignof(ew::GameObject), 0u);
        spans.emplace_back(at, at + sizeof(ew::GameObject));
        for (const auto& c : o->Components()) {
            auto cat = reinterpret_cast<uintptr_t>(c.get());
            ASSERT_EQ(cat % alignof(std::max_align_t), 0u);
            size_t size = dynamic_cast<Probe*>(c.get()) ? sizeof(Probe) : sizeof(ew::SpriteRenderer);
            spans.emplace_back(cat, cat + size);
        }
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first) << i;
    EXPECT_EQ(w.S().ObjectCount(), 15000u);
}

TEST_F(Lifecycle, DelayedDestructionCountsScaledTime) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "Smoke"}]})");
    w.W().Destroy(w.Obj("/Smoke"), 0.5f);
    w.Frames(29, 1.0f / 60);
    EXPECT_NE(w.Obj("/Smoke"), nullptr);
    w.W().time.timeScale = 0;
    w.Frames(100, 1.0f / 60);
    EXPECT_NE(w.Obj("/Smoke"), nullptr);
    w.W().time.timeScale = 1;
    w.Frames(2, 1.0f / 60);
    EXPECT_EQ(w.Obj("/Smoke"), nullptr);
}

TEST_F(Lifecycle, TimeScaleZeroStopsPhysicsAndRoutinesButNotFrameTicks) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})",
                test::RegisterProbe);
    Probe* p = w.Get<Probe>("/A");
    w.Frames(10, 0.02f);
    EXPECT_EQ(p->physics, 10);
    w.W().time.timeScale = 0;
    w.Frames(10, 0.02f);
    EXPECT_EQ(p->physics, 10);
    EXPECT_EQ(p->frames, 20);
    EXPECT_EQ(p->lastDelta, 0.0f);
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTimeAndCapTheCatchUp) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})",
                test::RegisterProbe);
    Probe* p = w.Get<Probe>("/A");
    w.Frames(60, 1.0f / 60); // one second: 50 steps of 0.02 s
    EXPECT_EQ(p->physics, 50);
    w.W().time.timeScale = 0.5f;
    w.Frames(60, 1.0f / 60);
    EXPECT_EQ(p->physics, 75);
    w.W().time.timeScale = 1;
    w.Frame(5.0f); // a hitch is clamped to the maximum frame delta
    EXPECT_LE(p->physics, 75 + 8);
}

// The catch-up rule, frame by frame: deltas are clamped to maxFrameDelta, a frame runs at most
// maxStepsPerFrame steps, and what a capped frame could not run is dropped (at most one step is kept)
// so the frames after a hitch are back to their usual count at once.
struct CatchUpCase {
    const char* name;
    float maxFrameDelta;
    int maxSteps;
    std::vector<float> deltas;
    std::vector<int> steps; // expected steps of each frame
    friend void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.name; }
};

class CatchUp : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUp, StepsOfEachFrame) {
    const CatchUpCase& c = GetParam();
    ew::Settings s;
    s.physicsStep = 0.02f;
    s.maxFrameDelta = c.maxFrameDelta;
    s.maxStepsPerFrame = c.maxSteps;
    TestWorld w(R"({"version": 1, "objects": []})", {}, {}, s);
    std::vector<int> steps;
    for (float d : c.deltas) {
        w.Frame(d);
        steps.push_back(w.W().time.stepsThisFrame);
    }
    EXPECT_EQ(steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CatchUp,
    ::testing::Values(
        CatchUpCase{"SteadyFrames", 0.1f, 8, {0.02f, 0.02f, 0.03f, 0.01f, 0.04f}, {1, 1, 1, 1, 2}},
        // 0.25 s counts as 0.1 s: five steps, then the usual one step a frame.
        CatchUpCase{"HitchClampedToMaxDelta", 0.1f, 8, {0.02f, 0.25f, 0.02f, 0.02f, 0.02f}, {1, 5, 1, 1, 1}},
        // Capped at 3 of the 5 due; 0.04 s is dropped down to one kept step, which runs next frame.
        CatchUpCase{"CappedFrameDropsTheRest", 0.1f, 3, {0.1f, 0.0f, 0.02f, 0.02f}, {3, 1, 1, 1}},
        CatchUpCase{"BadDeltasRunNothing", 0.1f, 8, {-1.0f, std::nanf(""), 0.0f, 0.02f}, {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<CatchUpCase>& c) { return std::string(c.param.name); });

ew::Routine Blink(Probe& p, float wait) {
    Journal().push_back(p.label + ":red");
    co_await ew::WaitSeconds{wait};
    Journal().push_back(p.label + ":white");
}

TEST_F(Lifecycle, RoutinesWaitInScaledTimeAndEndWithTheirOwner) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]},
                                              {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})",
                test::RegisterProbe);
    w.Frame(0.02f);
    Journal().clear();
    w.W().StartRoutine(*w.Get<Probe>("/A"), Blink(*w.Get<Probe>("/A"), 0.05f));
    w.W().StartRoutine(*w.Get<Probe>("/B"), Blink(*w.Get<Probe>("/B"), 0.05f));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:red", "b:red"}));
    w.S().Destroy(w.Obj("/B"));
    w.Frames(2, 0.02f);
    EXPECT_EQ(Journal().size(), 2u);
    w.W().time.timeScale = 0;
    w.Frames(10, 0.02f);
    EXPECT_EQ(Journal().size(), 2u);
    w.W().time.timeScale = 1;
    w.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:red", "b:red", "a:white"}));
    EXPECT_EQ(w.W().RoutineCount(), 0u);
}

TEST_F(Lifecycle, FindingComponentsAndObjects) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Root", "components": [{"type": "Probe", "label": "root"}], "children": [
        {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]},
        {"name": "Mid", "components": [{"type": "Probe", "label": "mid"}], "children": [
          {"name": "Leaf", "tag": "Leaf", "components": [{"type": "Probe", "label": "leaf"}]}]},
        {"name": "Last", "components": [{"type": "Probe", "label": "last"}]}]}]})",
                test::RegisterProbe);
    ew::GameObject* root = w.Obj("/Root");
    std::vector<std::string> order;
    for (Probe* p : root->GetComponentsInChildren<Probe>()) order.push_back(p->label);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "mid", "leaf", "last"}));
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 5u);
    EXPECT_EQ(w.Obj("/Root/Mid/Leaf")->GetComponentInParent<Probe>()->label, "leaf");
    EXPECT_EQ(w.Obj("/Root/Mid/Leaf")->Parent()->GetComponentInParent<Probe>()->label, "mid");
    EXPECT_EQ(w.S().FindObjectOfType<Probe>()->label, "root");
    EXPECT_EQ(w.S().FindWithTag("Leaf"), w.Obj("/Root/Mid/Leaf"));
    EXPECT_EQ(root->FindChild("Last"), w.Obj("/Root/Last"));
    EXPECT_EQ(root->FindPath("Mid/Leaf"), w.Obj("/Root/Mid/Leaf"));
    // Inactive objects are not found by tag.
    w.Obj("/Root/Mid")->SetActive(false);
    EXPECT_EQ(w.S().FindWithTag("Leaf"), nullptr);
}

TEST_F(Lifecycle, WorldTransformsFollowTheParentChain) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "P", "position": [10, 0, 0], "rotation": 90, "scale": [2, 2, 1], "children": [
        {"name": "C", "position": [1, 0, 0], "rotation": 10}]}]})");
    ew::GameObject* c = w.Obj("/P/C");
    EXPECT_NEAR(c->Position().x, 10, 1e-5);
    EXPECT_NEAR(c->Position().y, 2, 1e-5);
    EXPECT_FLOAT_EQ(c->Rotation(), 100);
    c->SetPosition({0, 0, 0});
    EXPECT_NEAR(c->Position().x, 0, 1e-5);
    EXPECT_NEAR(c->Position().y, 0, 1e-5);
    ew::GameObject* p = w.Obj("/P");
    p->SetPosition({0, 0, 0});
    p->SetRotation(0);
    p->SetLocalScale({1, 1, 1});
    p->TranslateUp(2); // up is +y at rotation 0
    EXPECT_NEAR(p->Position().y, 2, 1e-5);
    p->SetRotation(90); // up is -x at 90 degrees
    p->TranslateUp(1);
    EXPECT_NEAR(p->Position().x, -1, 1e-5);
}

TEST_F(Lifecycle, TemplateCopiesReferToTheirOwnParts) {
    std::map<std::string, std::string> files{{"templates/pair.json", R"({"version": 1, "root": {
        "name": "Pair", "components": [{"type": "Probe", "label": "head", "other": "./Tail", "peer": "./Tail#Probe"}],
        "children": [{"name": "Tail", "components": [{"type": "Probe", "label": "tail"}]}]}})"}};
    TestWorld w(
        R"({"version": 1, "objects": [{"name": "S", "components": [{"type": "Probe", "spawn": "templates/pair"}]}]})",
        test::RegisterProbe, files);
    ASSERT_TRUE(w.Loaded());
    const ew::Template& t = w.Get<Probe>("/S")->spawn;
    ew::GameObject* a = w.W().Spawn(t, {}, 0);
    ew::GameObject* b = w.W().Spawn(t, {}, 0);
    Probe* head = a->GetComponent<Probe>();
    EXPECT_EQ(head->other.Get(), a->FindChild("Tail"));
    EXPECT_EQ(head->peer.Get(), a->FindChild("Tail")->GetComponent<Probe>());
    EXPECT_EQ(b->GetComponent<Probe>()->other.Get(), b->FindChild("Tail"));
}

} // namespace
