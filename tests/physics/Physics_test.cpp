// Physics: bodies following their objects, contact event timing, triggers between bodies moved by
// position, impulses and velocities, run-time radius, handlers that spawn, destroy or deactivate.
//
// Every world here steps physics once per frame (a frame of exactly one physics step), so "step n"
// and "frame n" are the same moment.

#include "engine/core/Assets.h"
#include "engine/core/Inspect.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "support/engine/Harness.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ew::GameObject;
using ew::Vec2;
using ew::Vec3;
using test::TestWorld;

std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}

/// Writes every contact event it receives as "step label kind other" into Events().
class ContactProbe final : public ew::Component {
public:
    std::string label;
    ew::Template spawn;
    /// Test hook, run after the event is written down.
    std::function<void(ContactProbe& self, ew::Collider& other, const std::string& kind)> onEvent;
    static void Describe(ew::TypeInfo<ContactProbe>& t) {
        t.Field("label", &ContactProbe::label).Field("spawn", &ContactProbe::spawn);
    }

private:
    void OnTriggerContact(ew::Collider& o) override { Record("enter", o); }
    void OnTriggerOverlap(ew::Collider& o) override { Record("stay", o); }
    void OnCollisionContact(ew::Collider& o) override { Record("hit", o); }
    void Record(const std::string& kind, ew::Collider& o) {
        Events().push_back(std::to_string(world().time.physicsSteps) + " " + label + " " + kind + " " +
                           o.gameObject().name);
        if (onEvent) onEvent(*this, o, kind);
    }
};

void Register(ew::TypeRegistry& t) { t.Add<ContactProbe>("ContactProbe"); }

constexpr float kStep = 0.02f;

/// One object's JSON: a probe labelled with its name, then `components` (a JSON list body).
std::string Obj(const std::string& name, Vec2 p, const std::string& components,
                const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + ", " + std::to_string(p.y) +
           "]" + extra + R"(, "components": [{"type": "ContactProbe", "label": ")" + name + "\"}" +
           (components.empty() ? "" : ", " + components) + "]}";
}

std::string Scene(const std::vector<std::string>& objects) {
    std::string s = R"({"version": 1, "objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) s += (i ? ", " : "") + objects[i];
    return s + "]}";
}

std::string Body(const std::string& type, float mass = 1) {
    return R"({"type": "Rigidbody2D", "bodyType": ")" + type + R"(", "mass": )" + std::to_string(mass) + "}";
}
std::string Circle(float r, bool trigger) {
    return R"({"type": "CircleCollider2D", "radius": )" + std::to_string(r) + R"(, "isTrigger": )" +
           (trigger ? "true" : "false") + "}";
}
std::string Box(Vec2 size, bool trigger) {
    return R"({"type": "BoxCollider2D", "size": [)" + std::to_string(size.x) + ", " + std::to_string(size.y) +
           R"(], "isTrigger": )" + (trigger ? "true" : "false") + "}";
}

class Physics : public ::testing::Test {
protected:
    void SetUp() override { Events().clear(); }

    std::unique_ptr<TestWorld> Make(const std::vector<std::string>& objects) {
        auto w = std::make_unique<TestWorld>(Scene(objects), Register);
        EXPECT_TRUE(w->Loaded());
        return w;
    }
    /// Runs one frame (one physics step) and returns the events it delivered.
    static std::vector<std::string> StepEvents(TestWorld& w) {
        Events().clear();
        w.Frame(kStep);
        return Events();
    }
};

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------- trigger timing, all body pairings

struct Pairing {
    const char* name;
    std::string trigger; // components of the trigger object
    std::string mover;   // components of the object moved in and out by setting its position
    friend void PrintTo(const Pairing& p, std::ostream* os) { *os << p.name; }
};

class TriggerTiming : public Physics, public ::testing::WithParamInterface<Pairing> {};

// Enter, stay three steps, leave, stay out, enter again: contact on each entry only, overlap on every
// step inside (the entry step included), nothing outside; both objects hear of it.
TEST_P(TriggerTiming, ContactOncePerEntryOverlapEveryStepInside) {
    const Pairing& p = GetParam();
    auto w = Make({Obj("T", {0, 0}, p.trigger), Obj("M", {5, 0}, p.mover)});
    GameObject* m = w->Obj("/M");
    EXPECT_EQ(StepEvents(*w), Strings{});

    m->SetPosition({0.5f, 0, 0});
    uint64_t s = w->W().time.physicsSteps;
    auto step = [&](uint64_t k) { return std::to_string(s + k) + " "; };
    EXPECT_EQ(StepEvents(*w), (Strings{step(0) + "T enter M", step(0) + "M enter T", step(0) + "T stay M",
                                       step(0) + "M stay T"}));
    for (uint64_t k = 1; k <= 2; ++k) {
        m->SetPosition({0.2f * static_cast<float>(k), 0, 0}); // moving about inside is no new entry
        EXPECT_EQ(StepEvents(*w), (Strings{step(k) + "T stay M", step(k) + "M stay T"})) << "step " << k;
    }
    m->SetPosition({5, 0, 0});
    EXPECT_EQ(StepEvents(*w), Strings{});
    EXPECT_EQ(StepEvents(*w), Strings{});
    m->SetPosition({-0.5f, 0, 0});
    EXPECT_EQ(StepEvents(*w), (Strings{step(5) + "T enter M", step(5) + "M enter T", step(5) + "T stay M",
                                       step(5) + "M stay T"}));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerTiming,
    ::testing::Values(
        // Box2D makes no contacts between two non-dynamic bodies: these four need our own pass.
        Pairing{"KinematicBulletKinematicEnemy", Body("Kinematic") + ", " + Circle(0.5f, true),
                Body("Kinematic") + ", " + Circle(0.5f, false)},
        Pairing{"StaticExplosionKinematicEnemy", Circle(1, true),
                Body("Kinematic") + ", " + Circle(0.5f, false)},
        Pairing{"StaticTriggerStaticBox", Box({2, 2}, true), Box({0.5f, 0.5f}, false)},
        Pairing{"KinematicPickupStaticTrigger", Circle(1, true),
                Body("Kinematic") + ", " + Circle(0.3f, true)},
        // A trigger-only non-dynamic body is switched off in Box2D: our pass meets dynamic bodies too.
        Pairing{"StaticTriggerDynamicPlayer", Circle(1, true), Body("Dynamic") + ", " + Circle(0.5f, false)},
        Pairing{"KinematicShotDynamicPlayer", Body("Kinematic") + ", " + Circle(0.5f, true),
                Body("Dynamic") + ", " + Circle(0.5f, false)},
        // A kinematic trigger on a body with a solid collider (far off) stays in Box2D.
        Pairing{"KinematicTriggerOnSolidBodyDynamicPlayer",
                Body("Kinematic") + ", " + Circle(0.5f, true) +
                    R"(, {"type": "BoxCollider2D", "offset": [0, 20]})",
                Body("Dynamic") + ", " + Circle(0.5f, false)},
        // At least one dynamic body: Box2D's sensor contacts.
        Pairing{"DynamicPickupKinematicEnemy", Body("Dynamic") + ", " + Circle(0.5f, true),
                Body("Kinematic") + ", " + Box({1, 1}, false)},
        Pairing{"DynamicTriggerDynamicBody", Body("Dynamic") + ", " + Box({2, 2}, true),
                Body("Dynamic") + ", " + Circle(0.5f, false)}),
    [](const ::testing::TestParamInfo<Pairing>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- activity

TEST_F(Physics, InactiveObjectsAndDisabledComponentsGetNothing) {
    auto w =
        Make({Obj("T", {0, 0}, Circle(1, true)),
              Obj("A", {0.5f, 0}, Body("Kinematic") + ", " + Circle(0.5f, false), R"(, "active": false)")});
    EXPECT_EQ(StepEvents(*w), Strings{}) << "an inactive object is not in the world";
    EXPECT_EQ(w->W().GetPhysics().BodyCount(), 1u);

    w->Obj("/A")->SetActive(true);
    EXPECT_EQ(w->W().GetPhysics().BodyCount(), 2u);
    EXPECT_EQ(StepEvents(*w), (Strings{"1 T enter A", "1 A enter T", "1 T stay A", "1 A stay T"}));

    // A disabled receiver hears nothing; the other side still does.
    w->Get<ContactProbe>("/T")->SetEnabled(false);
    Strings e = StepEvents(*w);
    EXPECT_EQ(e.size(), 1u);
    EXPECT_NE(e.at(0).find("A stay T"), std::string::npos);
    w->Get<ContactProbe>("/T")->SetEnabled(true);

    // Deactivation ends the overlap; coming back inside is a new entry.
    w->Obj("/A")->SetActive(false);
    EXPECT_EQ(StepEvents(*w), Strings{});
    EXPECT_EQ(w->W().GetPhysics().TouchingPairCount(), 0u);
    w->Obj("/A")->SetActive(true);
    e = StepEvents(*w);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NE(e[0].find("T enter A"), std::string::npos);
    // A disabled collider leaves the world like an inactive object.
    w->Obj("/A")->GetComponent<ew::CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(StepEvents(*w), Strings{});
}

TEST_F(Physics, BodiesFollowActiveFlagsAndDestruction) {
    // A parent with a body; a child collider rides on it; a plain collider gets a static body.
    auto w = Make({R"({"name": "P", "position": [1, 2], "components": [{"type": "Rigidbody2D"}], "children": [
                        {"name": "C", "position": [1, 0], "components": [{"type": "CircleCollider2D"}]}]})",
                   Obj("S", {0, 0}, Box({1, 1}, false))});
    ew::Physics& ph = w->W().GetPhysics();
    GameObject* p = w->Obj("/P");
    auto* rb = p->GetComponent<ew::Rigidbody2D>();
    auto* child = w->Obj("/P/C")->GetComponent<ew::CircleCollider2D>();
    ASSERT_NE(rb->Body(), nullptr);
    EXPECT_EQ(ph.BodyCount(), 2u);
    EXPECT_EQ(child->AttachedRigidbody(), rb);
    EXPECT_EQ(rb->Body()->GetUserData().pointer, p->Id().Packed());
    EXPECT_EQ(w->Obj("/S")->GetComponent<ew::BoxCollider2D>()->AttachedRigidbody(), nullptr);

    // Writing the position moves the body at the next step.
    p->SetPosition({4, -3, 0});
    w->Frame(kStep);
    EXPECT_FLOAT_EQ(rb->Body()->GetPosition().x, 4);
    EXPECT_FLOAT_EQ(rb->Body()->GetPosition().y, -3);

    // Deactivating the parent takes the body and the child's fixture away; reactivation brings both.
    p->SetActive(false);
    EXPECT_EQ(rb->Body(), nullptr);
    EXPECT_FALSE(child->InWorld());
    EXPECT_EQ(ph.BodyCount(), 1u);
    p->SetActive(true);
    EXPECT_EQ(ph.BodyCount(), 2u);
    EXPECT_EQ(child->AttachedRigidbody(), rb);

    // Without its rigid body the child collider stands on a static body of its own.
    rb->SetEnabled(false);
    EXPECT_EQ(ph.BodyCount(), 2u);
    EXPECT_TRUE(child->InWorld());
    EXPECT_EQ(child->AttachedRigidbody(), rb) << "the component is still there, only its body is gone";
    rb->SetEnabled(true);
    EXPECT_EQ(ph.BodyCount(), 2u);

    // Destruction is deferred: the body lives to the end of the frame.
    w->W().Destroy(p);
    EXPECT_EQ(ph.BodyCount(), 2u);
    w->Frame(kStep);
    EXPECT_EQ(ph.BodyCount(), 1u);
    w->W().Destroy(w->Obj("/S"));
    w->Frame(kStep);
    EXPECT_EQ(ph.BodyCount(), 0u);
}

TEST_F(Physics, ChildColliderMovesWithItsParentsBody) {
    // The child sits 2 to the right of a dynamic parent flying right; the trigger is at x = 4.
    auto w = Make({R"({"name": "P", "components": [{"type": "Rigidbody2D"}], "children": [
                        {"name": "C", "position": [2, 0], "components": [
                          {"type": "ContactProbe", "label": "C"}, {"type": "CircleCollider2D", "radius": 0.1}]}]})",
                   Obj("T", {4, 0}, Circle(0.2f, true))});
    w->Obj("/P")->GetComponent<ew::Rigidbody2D>()->SetVelocity({10, 0});
    int steps = 0;
    while (Events().empty() && steps < 50) {
        w->Frame(kStep);
        ++steps;
    }
    // The child touches from x = 4 - 0.3, so the parent from 1.7 on (Box2D judges the pose at the start of
    // a step, and the event comes after the step has moved it on by 0.2); without the offset it would be 3.7.
    ASSERT_FALSE(Events().empty());
    EXPECT_NE(Events()[0].find("C enter T"), std::string::npos);
    EXPECT_GE(w->Obj("/P")->Position().x, 1.7f);
    EXPECT_LE(w->Obj("/P")->Position().x, 2.1f);
    EXPECT_NEAR(w->Obj("/P/C")->Position().x, w->Obj("/P")->Position().x + 2, 1e-5f);
}

// A collider with no body above it stands on a static body of its own, which must follow a script
// moving any object of its chain: moving an object writes nothing into its children.
TEST_F(Physics, AColliderFollowsWhicheverObjectAboveItMoves) {
    for (const char* moved : {"/G", "/G/P", "/G/P/C"}) {
        SCOPED_TRACE(moved);
        Events().clear();
        auto w = Make({R"({"name": "G", "children": [{"name": "P", "position": [1, 0], "children": [
                            {"name": "C", "position": [1, 0], "components": [{"type": "ContactProbe", "label": "C"},
                                                                             {"type": "CircleCollider2D", "radius": 0.2}]}]}]})",
                       Obj("T", {20, 0}, Body("Dynamic") + ", " + Circle(0.2f, true))});
        w->Frame(kStep);
        EXPECT_EQ(StepEvents(*w), Strings{});
        ew::GameObject* o = w->Obj(moved);
        o->SetPosition(o->Position() + ew::Vec3{18, 0, 0});
        EXPECT_NEAR(w->Obj("/G/P/C")->Position().x, 20, 1e-5f);
        Strings e = StepEvents(*w);
        EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const std::string& s) {
            return s.ends_with("C enter T");
        })) << (e.empty() ? "no event" : e.front());
    }
}

// A collider's shape grows with its object's scale, and with an ancestor's, once the object has
// its body: a moved body keeps its shape, a scaled one takes the new size before the next step.
TEST_F(Physics, ScalingAnObjectOrItsParentReshapesItsCollider) {
    for (const char* scaled : {"/G/B", "/G"}) {
        SCOPED_TRACE(scaled);
        Events().clear();
        auto w = Make({R"({"name": "G", "children": [{"name": "B", "components": [
                            {"type": "ContactProbe", "label": "B"}, {"type": "Rigidbody2D", "bodyType": "Kinematic"},
                            {"type": "CircleCollider2D", "radius": 0.5}]}]})",
                       Obj("T", {2, 0}, Body("Dynamic") + ", " + Circle(0.2f, true))});
        w->Frame(kStep);
        w->Obj("/G")->SetPosition({0.5f, 0, 0}); // B sits at its parent's origin: scaling G does not move it
        EXPECT_EQ(StepEvents(*w), Strings{}) << "moved, not grown: reaches 1, the trigger starts at 1.8";
        w->Obj(scaled)->SetLocalScale({3, 3, 1});
        Strings e = StepEvents(*w);
        EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const std::string& s) {
            return s.ends_with("B enter T");
        })) << (e.empty() ? "no event" : e.front());
    }
}

// A circle set off from a turned or scaled body lies where the turn and the scale put its offset.
// Two kinematic triggers are paired by the engine's own pass, not by Box2D, so this is what that
// pass makes of the circle: its box in the grid, and the test of the shapes.
TEST_F(Physics, OffsetCircleOnATurnedBodyMeetsWhereItLies) {
    struct Case {
        float turn, scale;
        Vec2 at; // where the other trigger stands
        bool meets;
    };
    const Case cases[] = {
        {0, 1, {2, 0}, true},    {90, 1, {0, 2}, true},   {90, 1, {2, 0}, false},
        {180, 1, {-2, 0}, true}, {180, 1, {2, 0}, false}, {-90, 1, {0, -2}, true},
        {90, 2, {0, 4}, true},   {90, 2, {0, 2}, false},  {30, 1, {1.7320508f, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("turn " + std::to_string(c.turn) + " scale " + std::to_string(c.scale) + " at " +
                     std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        Events().clear();
        std::string scale = std::to_string(c.scale);
        auto w = Make(
            {Obj("A", {0, 0},
                 Body("Kinematic") +
                     R"(, {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": true, "offset": [2, 0]})",
                 ", \"rotation\": " + std::to_string(c.turn) + ", \"scale\": [" + scale + ", " + scale + "]"),
             Obj("B", c.at, Body("Kinematic") + ", " + Circle(0.2f, true))});
        w->Frame(kStep);
        w->Frame(kStep);
        const bool met = std::any_of(Events().begin(), Events().end(),
                                     [](const std::string& e) { return e.ends_with("A enter B"); });
        EXPECT_EQ(met, c.meets);
    }
}

// ---------------------------------------------------------------- several contacts, handlers

TEST_F(Physics, TwoContactsOfOneObjectInOneStepAreBothDelivered) {
    // A bullet that removes itself on its first hit still gets the second hit of the same step.
    auto w = Make({Obj("Bullet", {10, 0}, Body("Kinematic") + ", " + Circle(0.5f, true)),
                   Obj("E1", {-0.4f, 0}, Body("Kinematic") + ", " + Circle(0.3f, false)),
                   Obj("E2", {0.4f, 0}, Body("Dynamic") + ", " + Circle(0.3f, false))});
    auto* bullet = w->Get<ContactProbe>("/Bullet");
    bullet->onEvent = [](ContactProbe& self, ew::Collider&, const std::string& kind) {
        if (kind == "enter") self.world().Destroy(&self.gameObject());
    };
    w->Frame(kStep);
    w->Obj("/Bullet")->SetPosition({0, 0, 0});
    Strings e = StepEvents(*w);
    auto count = [&](const std::string& what) {
        return std::count_if(e.begin(), e.end(), [&](const std::string& s) { return s.ends_with(what); });
    };
    EXPECT_EQ(count("Bullet enter E1"), 1);
    EXPECT_EQ(count("Bullet enter E2"), 1);
    EXPECT_EQ(count("E1 enter Bullet"), 1);
    EXPECT_EQ(count("E2 enter Bullet"), 1);
    EXPECT_EQ(w->Obj("/Bullet"), nullptr);
    EXPECT_EQ(StepEvents(*w), Strings{}) << "nothing from a destroyed object";
}

TEST_F(Physics, HandlerThatDeactivatesOrSpawnsIsSafe) {
    std::map<std::string, std::string> files{
        {"templates/blast.json", R"({"version": 1, "root": {"name": "Blast", "components": [
            {"type": "ContactProbe", "label": "Blast"}, {"type": "CircleCollider2D", "radius": 2, "isTrigger": true}]}})"}};
    std::string scene = Scene({R"({"name": "T", "components": [{"type": "ContactProbe", "label": "T",
                                  "spawn": "templates/blast"}, )" +
                                   Circle(1, true) + "]}",
                               Obj("A", {0.2f, 0}, Body("Kinematic") + ", " + Circle(0.2f, false)),
                               Obj("B", {-0.2f, 0}, Body("Kinematic") + ", " + Circle(0.2f, false))});
    TestWorld w(scene, Register, files);
    ASSERT_TRUE(w.Loaded());
    ew::Template blast = w.Get<ContactProbe>("/T")->spawn;
    ASSERT_TRUE(blast);
    // T meets A first (pairs go in a fixed order); its handler switches B off and leaves a blast.
    w.Get<ContactProbe>("/T")->onEvent = [&](ContactProbe& self, ew::Collider& other,
                                             const std::string& kind) {
        if (kind == "enter" && other.gameObject().name == "A") {
            self.scene().FindPath("/B")->SetActive(false);
            self.world().Spawn(blast, {0, 0, 0});
        }
    };
    Strings e = StepEvents(w);
    EXPECT_EQ(e, (Strings{"0 T enter A", "0 A enter T", "0 T stay A", "0 A stay T"}));
    // The blast is in the world at once and touches on the next step (after its first tick).
    e = StepEvents(w);
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const std::string& s) { return s == "1 Blast enter A"; }),
              1);
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const std::string& s) { return s.find(" B ") != s.npos; }),
              0);
}

// ---------------------------------------------------------------- collisions

TEST_F(Physics, CollisionContactWhenSolidsFirstTouch) {
    auto w = Make({Obj("A", {-2, 0}, Body("Dynamic") + ", " + Circle(0.5f, false)),
                   Obj("B", {2, 0}, Body("Dynamic") + ", " + Circle(0.5f, false)),
                   Obj("Wall", {0, 5}, Box({20, 1}, false)),
                   Obj("Ghost", {0, -5}, Body("Kinematic") + ", " + Box({1, 1}, false))});
    w->Obj("/A")->GetComponent<ew::Rigidbody2D>()->SetVelocity({5, 0});
    w->Obj("/B")->GetComponent<ew::Rigidbody2D>()->SetVelocity({-5, 0});
    Strings all;
    for (int i = 0; i < 40; ++i) {
        Strings e = StepEvents(*w);
        all.insert(all.end(), e.begin(), e.end());
    }
    ASSERT_EQ(all.size(), 2u) << "one collision contact each, not repeated while touching";
    EXPECT_TRUE(all[0].ends_with("A hit B"));
    EXPECT_TRUE(all[1].ends_with("B hit A"));
    // Solids push: they met near the middle instead of passing through.
    EXPECT_LT(w->Obj("/A")->Position().x, w->Obj("/B")->Position().x);

    // A dynamic body against the static wall; a kinematic box never collides with the static wall.
    w->Obj("/B")->GetComponent<ew::Rigidbody2D>()->SetVelocity({0, 0});
    w->Obj("/B")->SetPosition({8, 0, 0});
    w->Obj("/A")->GetComponent<ew::Rigidbody2D>()->SetVelocity({0, 10});
    w->Obj("/Ghost")->SetPosition({8, 5, 0});
    all.clear();
    for (int i = 0; i < 40; ++i) {
        Strings e = StepEvents(*w);
        all.insert(all.end(), e.begin(), e.end());
    }
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].ends_with("A hit Wall"));
    EXPECT_TRUE(all[1].ends_with("Wall hit A"));
}

// ---------------------------------------------------------------- layers

struct LayerCase {
    const char* name;
    std::string a, b; // components of the two objects, which start overlapping
    const char *layerA, *layerB;
    bool touch;
    friend void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }
};

class Layers : public Physics, public ::testing::WithParamInterface<LayerCase> {
protected:
    static ew::Settings ShotsIgnoreShots() {
        ew::Settings s;
        s.layers = {"Default", "Shot", "Foe"};
        s.ignoredLayerPairs = {{"Shot", "Shot"}, {"Foe", "Default"}};
        return s;
    }
};

// An ignored pair makes no event of any kind, through Box2D's contacts and through our own pass
// among non-dynamic bodies alike, and solids on ignored layers pass through each other; every other
// pair behaves as without layers.
TEST_P(Layers, IgnoredPairsNeverTouch) {
    const LayerCase& c = GetParam();
    auto layer = [](const char* l) { return std::string(R"(, "layer": ")") + l + "\""; };
    TestWorld w(Scene({Obj("A", {0, 0}, c.a, layer(c.layerA)), Obj("B", {0.3f, 0}, c.b, layer(c.layerB))}),
                Register, {}, ShotsIgnoreShots());
    ASSERT_TRUE(w.Loaded());
    Strings all;
    for (int i = 0; i < 3; ++i) {
        w.Obj("/B")->SetPosition({0.3f - 0.1f * static_cast<float>(i), 0, 0}); // keeps moving inside
        Strings e = StepEvents(w);
        all.insert(all.end(), e.begin(), e.end());
    }
    if (c.touch)
        EXPECT_FALSE(all.empty());
    else
        EXPECT_EQ(all, Strings{});
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Layers,
    ::testing::Values(LayerCase{"KinematicShotsOwnPass", Body("Kinematic") + ", " + Circle(0.5f, true),
                                Body("Kinematic") + ", " + Circle(0.5f, false), "Shot", "Shot", false},
                      LayerCase{"KinematicShotHitsFoe", Body("Kinematic") + ", " + Circle(0.5f, true),
                                Body("Kinematic") + ", " + Circle(0.5f, false), "Shot", "Foe", true},
                      LayerCase{"DynamicShotsBox2D", Body("Dynamic") + ", " + Circle(0.5f, true),
                                Body("Dynamic") + ", " + Circle(0.5f, false), "Shot", "Shot", false},
                      LayerCase{"DynamicShotHitsFoe", Body("Dynamic") + ", " + Circle(0.5f, true),
                                Body("Kinematic") + ", " + Circle(0.5f, false), "Shot", "Foe", true},
                      LayerCase{"SolidsOnIgnoredLayers", Body("Dynamic") + ", " + Circle(0.5f, false),
                                Box({1, 1}, false), "Foe", "Default", false},
                      LayerCase{"SolidsOnOtherLayers", Body("Dynamic") + ", " + Circle(0.5f, false),
                                Box({1, 1}, false), "Foe", "Shot", true}),
    [](const ::testing::TestParamInfo<LayerCase>& c) { return std::string(c.param.name); });

// An object made in the memory of one that was destroyed is a new object: none of the old one's
// layer.
TEST_F(Physics, AnObjectInAFreedObjectsPlaceStartsOnTheFirstLayer) {
    ew::Settings settings;
    settings.layers = {"Default", "Shot"};
    TestWorld w(Scene({Obj("Shot", {0, 0}, Circle(0.5f, true), R"(, "layer": "Shot")")}), Register, {},
                settings);
    ASSERT_TRUE(w.Loaded());
    ASSERT_EQ(w.Obj("/Shot")->Layer(), 1);
    w.S().Destroy(w.Obj("/Shot"));
    w.Frame(kStep);
    EXPECT_EQ(w.S().CreateObject("Next")->Layer(), 0);
}

TEST(LayerSettings, MistakesAreNamed) {
    ew::Settings s;
    s.layers = {"Default", "Shot", "Shot"};
    s.ignoredLayerPairs = {{"Shot", "Ghost"}};
    std::vector<std::string> errors = s.LayerErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"Shot\" is named twice"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no layer named \"Ghost\""), std::string::npos) << errors[1];
    s.layers.assign(17, "L");
    for (size_t i = 0; i < s.layers.size(); ++i) s.layers[i] += std::to_string(i);
    s.ignoredLayerPairs.clear();
    EXPECT_EQ(s.LayerErrors(), std::vector<std::string>{"layers: at most 16 layers, found 17"});

    // An object naming a layer the settings do not have is a content error at its place.
    std::vector<std::string> load =
        test::LoadErrors(Scene({Obj("A", {0, 0}, "", R"(, "layer": "Ghost")")}), Register);
    ASSERT_EQ(load.size(), 1u);
    EXPECT_NE(load[0].find("/A: layer: expected the name of a layer"), std::string::npos) << load[0];
}

// ---------------------------------------------------------------- impulse, velocity, mass

struct ImpulseCase {
    const char* name;
    std::string collider;
    float mass;
    bool beforeBody; // set while the object is inactive, so the body does not exist yet
    friend void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }
};

class Impulses : public Physics, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(Impulses, VelocityChangeIsImpulseOverMassWhateverTheShape) {
    const ImpulseCase& c = GetParam();
    auto w = Make({Obj("A", {0, 0}, Body("Dynamic", c.mass) + ", " + c.collider,
                       c.beforeBody ? R"(, "active": false)" : "")});
    auto* rb = w->Obj("/A")->GetComponent<ew::Rigidbody2D>();
    EXPECT_EQ(rb->Body() == nullptr, c.beforeBody);
    rb->SetVelocity({0, 1});
    rb->AddImpulse({3, 0});
    rb->AddImpulse({1, 0});
    EXPECT_EQ(rb->Velocity().y, 1);
    if (c.beforeBody) w->Obj("/A")->SetActive(true);
    EXPECT_NEAR(rb->Velocity().x, 4 / c.mass, 1e-5f * 4 / c.mass);
    EXPECT_FLOAT_EQ(rb->Velocity().y, 1);
    for (int i = 0; i < 10; ++i) w->Frame(kStep);
    // Written back to the object: ten steps of 0.02 s.
    EXPECT_NEAR(w->Obj("/A")->Position().x, 0.2f * 4 / c.mass, 1e-4f);
    EXPECT_NEAR(w->Obj("/A")->Position().y, 0.2f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Impulses,
    ::testing::Values(ImpulseCase{"SmallCircle", Circle(0.25f, false), 2, false},
                      ImpulseCase{"BigCircle", Circle(3, false), 2, false},
                      ImpulseCase{"TwoShapes", Circle(1, false) + ", " + Box({2, 5}, true), 4, false},
                      ImpulseCase{"NoCollider", "{\"type\": \"ContactProbe\"}", 0.5f, false},
                      ImpulseCase{"BeforeTheBodyExists", Circle(1, false), 2, true}),
    [](const ::testing::TestParamInfo<ImpulseCase>& c) { return std::string(c.param.name); });

TEST_F(Physics, DragSlowsAndKinematicBodiesIgnoreImpulses) {
    auto w = Make({Obj("D", {0, 0}, R"({"type": "Rigidbody2D", "linearDrag": 5}, )" + Circle(0.5f, false)),
                   Obj("K", {0, 3}, Body("Kinematic") + ", " + Circle(0.5f, false))});
    auto* d = w->Obj("/D")->GetComponent<ew::Rigidbody2D>();
    auto* k = w->Obj("/K")->GetComponent<ew::Rigidbody2D>();
    d->SetVelocity({10, 0});
    k->AddImpulse({10, 0});
    k->SetVelocity({0, 1}); // a kinematic body moves by its velocity, and its object follows
    for (int i = 0; i < 10; ++i) w->Frame(kStep);
    EXPECT_LT(d->Velocity().x, 10 * 0.7f);
    EXPECT_GT(d->Velocity().x, 0);
    EXPECT_EQ(k->Velocity().x, 0);
    EXPECT_NEAR(w->Obj("/K")->Position().y, 3.2f, 1e-4f);
}

// A kinematic body with only triggers is kept out of Box2D's stepping; its velocity still moves it,
// and it still meets what it passes.
TEST_F(Physics, TriggerOnlyKinematicBodyMovesByItsVelocity) {
    auto w = Make({Obj("Shot", {0, 0}, Body("Kinematic") + ", " + Circle(0.1f, true)),
                   Obj("Wall", {1, 0}, Box({0.2f, 2}, false))});
    w->Obj("/Shot")->GetComponent<ew::Rigidbody2D>()->SetVelocity({5, 0});
    Strings all;
    for (int i = 0; i < 10; ++i) {
        Strings e = StepEvents(*w);
        all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_NEAR(w->Obj("/Shot")->Position().x, 1.0f, 1e-4f);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all[0].ends_with("Shot enter Wall")) << all[0];
}

// A kinematic body that gains or loses its only solid collider moves into or out of Box2D; a dynamic
// body inside its trigger is overlapped on every step throughout.
TEST_F(Physics, BodyGainingOrLosingItsSolidColliderKeepsItsTriggerPairs) {
    auto w = Make({Obj("K", {0, 0},
                       Body("Kinematic") + ", " + Circle(1, true) +
                           R"(, {"type": "BoxCollider2D", "offset": [0, 20]})"),
                   Obj("P", {0.5f, 0}, Body("Dynamic") + ", " + Circle(0.3f, false))});
    auto* solid = w->Obj("/K")->GetComponent<ew::BoxCollider2D>();
    int enters = 0;
    for (int i = 0; i < 9; ++i) {
        if (i == 3) solid->SetEnabled(false); // K's trigger only: out of Box2D
        if (i == 6) solid->SetEnabled(true);  // and back
        Strings e = StepEvents(*w);
        EXPECT_EQ(
            std::count_if(e.begin(), e.end(), [](const std::string& x) { return x.ends_with("K stay P"); }),
            1)
            << "step " << i;
        enters += static_cast<int>(
            std::count_if(e.begin(), e.end(), [](const std::string& x) { return x.ends_with("K enter P"); }));
    }
    EXPECT_GE(enters, 1);
    EXPECT_LE(enters, 3) << "at most one new entry per switch";
}

// ---------------------------------------------------------------- solids meeting a dynamic body

// A kinematic or static solid far from every dynamic body sits switched off in Box2D; it must still
// stop or push a dynamic body the moment they meet, however it got there.
struct Meeting {
    const char* name;
    std::string solid;                                      // components of "S", which starts at (6, 0)
    std::function<void(GameObject& s, GameObject& d)> move; // before each step
    Vec2 dynamicVelocity;                                   // of "D", a dynamic circle at the origin
    bool pushes; // D ends beyond where S met it (-x), rather than held before S (+x side stays clear)
    friend void PrintTo(const Meeting& m, std::ostream* os) { *os << m.name; }
};

class SolidMeetsDynamic : public Physics, public ::testing::WithParamInterface<Meeting> {};

int EnabledBodies(ew::World& w) {
    int n = 0;
    for (const b2Body* b = w.GetPhysics().Box2DWorld().GetBodyList(); b; b = b->GetNext())
        n += b->IsEnabled();
    return n;
}

TEST_P(SolidMeetsDynamic, HitOnTheFirstStepTheyTouchAndNoPassingThrough) {
    const Meeting& m = GetParam();
    auto w =
        Make({Obj("S", {6, 0}, m.solid), Obj("D", {0, 0}, Body("Dynamic") + ", " + Circle(0.5f, false))});
    GameObject& solid = *w->Obj("/S");
    GameObject& dyn = *w->Obj("/D");
    if (auto* rb = solid.GetComponent<ew::Rigidbody2D>();
        rb && m.solid.find("Kinematic") != std::string::npos)
        rb->SetVelocity({0, 0});
    dyn.GetComponent<ew::Rigidbody2D>()->SetVelocity(m.dynamicVelocity);
    StepEvents(*w);
    EXPECT_EQ(EnabledBodies(w->W()), 1) << "only the dynamic body is on in Box2D while they are apart";

    int hitStep = -1, touchStep = -1;
    for (int i = 1; i <= 80 && hitStep < 0; ++i) {
        m.move(solid, dyn);
        Strings e = StepEvents(*w);
        if (std::any_of(e.begin(), e.end(), [](const std::string& x) { return x.ends_with("D hit S"); }))
            hitStep = i;
        // Distance between the shapes' nearest points, both being round or the wall at x = 6 - 0.5;
        // Box2D keeps a skin of 0.01 around a box.
        float gap = solid.Position().x - dyn.Position().x - 1.0f;
        if (touchStep < 0 && gap <= 0.011f) touchStep = i;
    }
    ASSERT_GT(hitStep, 0) << "they never met";
    EXPECT_EQ(hitStep, touchStep) << "the hit comes in the step in which the shapes meet";
    for (int i = 0; i < 20; ++i) {
        m.move(solid, dyn);
        StepEvents(*w);
    }
    EXPECT_LT(dyn.Position().x, solid.Position().x - 0.9f) << "the dynamic body went through";
    if (m.pushes) {
        EXPECT_LT(dyn.Position().x, -0.5f) << "a kinematic solid pushes what it walks into";
    }
}

auto Walk(Vec2 d) {
    return [d](GameObject& s, GameObject&) { s.SetPosition(s.Position() + Vec3{d.x, d.y, 0}); };
}
void Still(GameObject&, GameObject&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolidMeetsDynamic,
    ::testing::Values(Meeting{"KinematicByVelocity",
                              Body("Kinematic") + ", " + Circle(0.5f, false),
                              [](GameObject& s, GameObject&) {
                                  s.GetComponent<ew::Rigidbody2D>()->SetVelocity({-6, 0});
                              },
                              {0, 0},
                              true},
                      Meeting{"FastKinematicByVelocity",
                              Body("Kinematic") + ", " + Circle(0.5f, false),
                              [](GameObject& s, GameObject&) {
                                  s.GetComponent<ew::Rigidbody2D>()->SetVelocity({-40, 0});
                              },
                              {0, 0},
                              true},
                      Meeting{"KinematicByPosition",
                              Body("Kinematic") + ", " + Circle(0.5f, false),
                              Walk({-0.15f, 0}),
                              {0, 0},
                              true},
                      Meeting{"KinematicJumpsOntoIt",
                              Body("Kinematic") + ", " + Circle(0.5f, false),
                              [](GameObject& s, GameObject& d) {
                                  if (s.Position().x > 3) s.SetPosition(d.Position() + Vec3{0.9f, 0, 0});
                                  s.SetPosition(s.Position() + Vec3{-0.02f, 0, 0});
                              },
                              {0, 0},
                              true},
                      Meeting{"FastDynamicIntoStaticWall", Box({1, 4}, false), Still, {45, 0}, false},
                      Meeting{"FastDynamicIntoStillKinematic",
                              Body("Kinematic") + ", " + Box({1, 4}, false),
                              Still,
                              {45, 0},
                              false}),
    [](const ::testing::TestParamInfo<Meeting>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- resting pickups

// A dynamic body with only a trigger (a pickup) falls asleep at rest; its trigger must still report
// an entry, whether a dynamic body walks into it or it is itself set down on something.
TEST_F(Physics, RestingTriggerOnlyDynamicBodyStillReportsEntries) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> meet;
        const char* event;
    };
    const Case cases[] = {
        {"walked into",
         [](TestWorld& w) {
             w.Obj("/P")->GetComponent<ew::Rigidbody2D>()->SetVelocity({5, 0});
         },
         "Coin enter P"},
        {"set down on a wall",
         [](TestWorld& w) {
             w.Obj("/Coin")->SetPosition({0, 6, 0});
         },
         "Coin enter Wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Make({Obj("Coin", {0, 0}, Body("Dynamic") + ", " + Circle(0.3f, true)),
                       Obj("P", {-5, 0}, Body("Dynamic") + ", " + Circle(0.4f, false)),
                       Obj("Wall", {0, 6}, Box({4, 1}, false))});
        for (int i = 0; i < 60; ++i) StepEvents(*w);
        ASSERT_FALSE(w->Obj("/Coin")->GetComponent<ew::Rigidbody2D>()->Body()->IsAwake()) << "asleep at rest";
        c.meet(*w);
        Strings all;
        for (int i = 0; i < 80; ++i) {
            Strings e = StepEvents(*w);
            all.insert(all.end(), e.begin(), e.end());
        }
        EXPECT_TRUE(
            std::any_of(all.begin(), all.end(), [&](const std::string& e) { return e.ends_with(c.event); }));
    }
}

// ---------------------------------------------------------------- radius at run time

TEST_F(Physics, RadiusChangeAtRunTime) {
    auto w = Make({Obj("X", {0, 0}, Circle(0.5f, true)),
                   Obj("E", {2, 0}, Body("Kinematic") + ", " + Circle(0.25f, false))});
    auto* x = w->Obj("/X")->GetComponent<ew::CircleCollider2D>();
    EXPECT_EQ(StepEvents(*w), Strings{});
    x->SetRadius(3);
    Strings e = StepEvents(*w);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(e[0].ends_with("X enter E"));
    // Growing while the enemy is inside is no new entry.
    x->SetRadius(4);
    e = StepEvents(*w);
    EXPECT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].ends_with("X stay E"));
    // Shrinking lets it out; growing again is a new entry.
    x->SetRadius(1);
    EXPECT_EQ(StepEvents(*w), Strings{});
    x->SetRadius(2);
    e = StepEvents(*w);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(e[0].ends_with("X enter E"));

    // Against a dynamic body too (Box2D's sensor contacts).
    auto w2 = Make({Obj("X", {0, 0}, Circle(0.5f, true)),
                    Obj("P", {2, 0}, Body("Dynamic") + ", " + Circle(0.25f, false))});
    w2->Obj("/X")->GetComponent<ew::CircleCollider2D>()->SetRadius(3);
    e = StepEvents(*w2);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(e[0].ends_with("X enter P"));
    w2->Obj("/X")->GetComponent<ew::CircleCollider2D>()->SetRadius(3.5f);
    EXPECT_EQ(StepEvents(*w2).size(), 2u);
}

// ---------------------------------------------------------------- poses and velocities beyond the bounds

// Game code can compute a velocity, an impulse, a pose or a scale no body can take (a NaN, a
// number past the world's bounds). Box2D never sees it: the body's object is reported once, and
// the body is held where it was while the rest of the world goes on.
struct UnsoundCase {
    const char* name;
    std::string components;                  // of object A at (0, 0)
    std::function<void(GameObject& a)> each; // done to A before every frame
    friend void PrintTo(const UnsoundCase& c, std::ostream* os) { *os << c.name; }
};

class Unsound : public Physics, public ::testing::WithParamInterface<UnsoundCase> {};

TEST_P(Unsound, IsReportedOnceAndTheBodyHeld) {
    auto w = Make({Obj("A", {0, 0}, GetParam().components),
                   Obj("B", {3, 0}, Body("Dynamic") + ", " + Circle(0.5f, false))});
    w->Obj("/B")->GetComponent<ew::Rigidbody2D>()->SetVelocity({-1, 0});
    for (int i = 0; i < 60; ++i) {
        GetParam().each(*w->Obj("/A"));
        w->Frame(kStep);
    }
    int told = 0;
    for (const ew::LogLine& l : w->Log().Lines())
        if (l.level == ew::LogLevel::Error && l.text.starts_with("physics: /A: ")) ++told;
    EXPECT_EQ(told, 1);
    for (const char* name : {"/A", "/B"}) {
        const Vec3 p = w->Obj(name)->Position();
        EXPECT_TRUE(std::fabs(p.x) <= 1e5f && std::fabs(p.y) <= 1e5f) << name << " at " << p.x << ", " << p.y;
    }
    const b2Vec2 v = w->Obj("/B")->GetComponent<ew::Rigidbody2D>()->Body()->GetLinearVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

auto RigidbodyOf(GameObject& a) { return a.GetComponent<ew::Rigidbody2D>(); }
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, Unsound,
    ::testing::Values(UnsoundCase{"InfiniteVelocity", Body("Dynamic") + ", " + Circle(0.5f, false),
                                  [](GameObject& a) {
                                      RigidbodyOf(a)->SetVelocity({kInf, 0});
                                  }},
                      UnsoundCase{"NaNVelocity", Body("Dynamic") + ", " + Circle(0.5f, false),
                                  [](GameObject& a) {
                                      RigidbodyOf(a)->SetVelocity({std::nanf(""), 1});
                                  }},
                      UnsoundCase{"GrowingImpulses", Body("Dynamic") + ", " + Circle(0.5f, false),
                                  [](GameObject& a) {
                                      RigidbodyOf(a)->AddImpulse({3e38f, 0});
                                  }},
                      UnsoundCase{"FarPosition", Body("Dynamic") + ", " + Circle(0.5f, false),
                                  [](GameObject& a) {
                                      a.SetPosition({1e30f, 0, 0});
                                  }},
                      UnsoundCase{"NaNPosition", Circle(0.5f, false),
                                  [](GameObject& a) {
                                      a.SetPosition({0, std::nanf(""), 0});
                                  }},
                      UnsoundCase{"HugeScale", Body("Dynamic") + ", " + Circle(0.5f, false),
                                  [](GameObject& a) {
                                      a.SetLocalScale({3e38f, 3e38f, 1});
                                  }},
                      UnsoundCase{"KinematicDriftingAway", Body("Kinematic") + ", " + Circle(0.5f, true),
                                  [](GameObject& a) {
                                      RigidbodyOf(a)->SetVelocity({9e4f, 0});
                                  }}),
    [](const ::testing::TestParamInfo<UnsoundCase>& c) { return std::string(c.param.name); });

// A collider too small for a density of its own (a float holds none so large), or a speck so far
// off its body's origin that its turning is lost to rounding, still gives the body its mass.
TEST_F(Physics, SpecksKeepTheirBodysMass) {
    auto w = Make({Obj("Tiny", {0, 0}, Body("Dynamic", 2) + ", " + Circle(0.5f, false)),
                   Obj("Far", {5, 0},
                       Body("Dynamic", 2) +
                           R"(, {"type": "CircleCollider2D", "radius": 0.001, "offset": [9000, 0]})")});
    w->Obj("/Tiny")->GetComponent<ew::CircleCollider2D>()->SetRadius(1e-20f);
    for (const char* name : {"/Tiny", "/Far"}) {
        auto* rb = w->Obj(name)->GetComponent<ew::Rigidbody2D>();
        EXPECT_FLOAT_EQ(rb->Body()->GetMass(), 2) << name;
        rb->AddImpulse({2, 0});
    }
    for (int i = 0; i < 10; ++i) w->Frame(kStep);
    EXPECT_NEAR(w->Obj("/Tiny")->Position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(w->Obj("/Far")->Position().x, 5.2f, 1e-2f); // its centre of mass, 9000 out, moves
    EXPECT_EQ(w->Log().Count("", ew::LogLevel::Error), 0);
}

// ---------------------------------------------------------------- settings set by scripts

// A scenario script that writes a body or collider setting of a component in the world sees it
// take effect at once, and a moving body keeps its velocity through it.
struct ScriptSetCase {
    const char* name;
    std::string components; // of object A, which moves at 2 units a second
    std::string field;
    ew::json value;
    std::function<bool(const b2Body&)> holds;
    friend void PrintTo(const ScriptSetCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptSet : public Physics, public ::testing::WithParamInterface<ScriptSetCase> {};

TEST_P(ScriptSet, TakesEffectInTheWorld) {
    const ScriptSetCase& c = GetParam();
    auto w = Make({Obj("A", {0, 0}, c.components)});
    auto* rb = w->Obj("/A")->GetComponent<ew::Rigidbody2D>();
    rb->SetVelocity({2, 0});
    ASSERT_NE(rb->Body(), nullptr);
    ASSERT_FALSE(c.holds(*rb->Body())) << "the case shows nothing";
    std::string error;
    ASSERT_TRUE(ew::SetField(w->W(), "/A#" + c.field, c.value, error)) << error;
    EXPECT_TRUE(c.holds(*rb->Body()));
    EXPECT_EQ(rb->Velocity().x, 2);
    w->Frame(kStep);
    EXPECT_TRUE(c.holds(*rb->Body())) << "and it lasts";
}

const b2Shape& FirstShape(const b2Body& b) { return *b.GetFixtureList()->GetShape(); }

INSTANTIATE_TEST_SUITE_P(
    Settings, ScriptSet,
    ::testing::Values(
        ScriptSetCase{"CircleRadius", Body("Kinematic") + ", " + Circle(0.5f, false),
                      "CircleCollider2D.radius", 2,
                      [](const b2Body& b) { return FirstShape(b).m_radius == 2; }},
        ScriptSetCase{
            "CircleOffset", Body("Kinematic") + ", " + Circle(0.5f, false), "CircleCollider2D.offset",
            ew::json::array({1, 0}),
            [](const b2Body& b) { return static_cast<const b2CircleShape&>(FirstShape(b)).m_p.x == 1; }},
        ScriptSetCase{"BoxSize", Body("Kinematic") + ", " + Box({1, 1}, false), "BoxCollider2D.size",
                      ew::json::array({4, 2}),
                      [](const b2Body& b) {
                          const auto& box = static_cast<const b2PolygonShape&>(FirstShape(b));
                          return std::abs(box.m_vertices[2].x - 2) < 1e-5f &&
                                 std::abs(box.m_vertices[2].y - 1) < 1e-5f;
                      }},
        ScriptSetCase{"Trigger", Body("Kinematic") + ", " + Circle(0.5f, false), "CircleCollider2D.isTrigger",
                      true, [](const b2Body& b) { return b.GetFixtureList()->IsSensor(); }},
        ScriptSetCase{"BodyType", Body("Dynamic") + ", " + Circle(0.5f, false), "Rigidbody2D.bodyType",
                      "Kinematic", [](const b2Body& b) { return b.GetType() == b2_kinematicBody; }},
        ScriptSetCase{"Mass", Body("Dynamic") + ", " + Circle(0.5f, false), "Rigidbody2D.mass", 5,
                      [](const b2Body& b) { return std::abs(b.GetMass() - 5) < 1e-4f; }},
        ScriptSetCase{"Drag", Body("Dynamic") + ", " + Circle(0.5f, false), "Rigidbody2D.linearDrag", 3,
                      [](const b2Body& b) { return b.GetLinearDamping() == 3; }},
        ScriptSetCase{"Bullet", Body("Dynamic") + ", " + Circle(0.5f, false), "Rigidbody2D.bullet", true,
                      [](const b2Body& b) { return b.IsBullet(); }}),
    [](const ::testing::TestParamInfo<ScriptSetCase>& c) { return std::string(c.param.name); });

// However its rigid body comes in, each collider of object A is one fixture on it: one listed before
// the rigid body, which the body takes as it wakes, or one carried over to a body built again for a
// script's setting, is not put on twice.
struct OneFixtureCase {
    const char* name;
    std::string components; // of object A
    int colliders;
    std::function<void(TestWorld&)> change;
    friend void PrintTo(const OneFixtureCase& c, std::ostream* os) { *os << c.name; }
};

class OneFixture : public Physics, public ::testing::WithParamInterface<OneFixtureCase> {};

TEST_P(OneFixture, PerColliderOnItsBody) {
    const OneFixtureCase& c = GetParam();
    auto w = Make({Obj("A", {0, 0}, c.components)});
    c.change(*w);
    w->Frame(kStep);
    int fixtures = 0;
    for (const b2Fixture* f = w->Obj("/A")->GetComponent<ew::Rigidbody2D>()->Body()->GetFixtureList(); f;
         f = f->GetNext())
        ++fixtures;
    EXPECT_EQ(fixtures, c.colliders);
    EXPECT_EQ(w->W().GetPhysics().BodyCount(), 1u);
}

void ScriptSets(TestWorld& w, const std::string& field, const ew::json& value) {
    std::string error;
    EXPECT_TRUE(ew::SetField(w.W(), "/A#" + field, value, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, OneFixture,
    ::testing::Values(
        OneFixtureCase{"ColliderBeforeItsBody", Circle(0.5f, false) + ", " + Body("Dynamic"), 1,
                       [](TestWorld&) {}},
        OneFixtureCase{"ColliderBeforeItsBodyComingBack", Circle(0.5f, false) + ", " + Body("Dynamic"), 1,
                       [](TestWorld& w) {
                           w.Obj("/A")->SetActive(false);
                           w.Frame(kStep);
                           w.Obj("/A")->SetActive(true);
                       }},
        OneFixtureCase{"BodyBuiltAgain", Body("Dynamic") + ", " + Circle(0.5f, false), 1,
                       [](TestWorld& w) { ScriptSets(w, "Rigidbody2D.mass", 5); }},
        OneFixtureCase{"TwoCollidersBodyBuiltAgain",
                       Body("Kinematic") + ", " + Circle(0.5f, false) + ", " + Box({1, 1}, true), 2,
                       [](TestWorld& w) { ScriptSets(w, "Rigidbody2D.bodyType", "Dynamic"); }}),
    [](const ::testing::TestParamInfo<OneFixtureCase>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- determinism

TEST_F(Physics, SameSeedSameRunBitForBit) {
    auto run = [&]() {
        std::vector<std::string> objs;
        for (int i = 0; i < 6; ++i)
            objs.push_back(
                Obj('T' + std::to_string(i), {static_cast<float>(i * 3 - 8), 0}, Circle(1.2f, true)));
        for (int i = 0; i < 30; ++i)
            objs.push_back(Obj('D' + std::to_string(i),
                               {static_cast<float>(i % 6) * 2 - 6, static_cast<float>(i / 6) - 3},
                               Body(i % 3 == 0 ? "Kinematic" : "Dynamic") + ", " + Circle(0.4f, i % 5 == 0)));
        auto w = Make(objs);
        w->W().random.Seed(7);
        Events().clear();
        for (int f = 0; f < 120; ++f) {
            for (int i = 0; i < 30; ++i) {
                GameObject* o = w->Obj("/D" + std::to_string(i));
                if (f % 20 == 0)
                    o->GetComponent<ew::Rigidbody2D>()->SetVelocity(
                        {w->W().random.RangeFloat(-5, 5), w->W().random.RangeFloat(-5, 5)});
                if (i % 3 == 0) o->SetPosition(o->Position() + Vec3{0.05f, 0.02f, 0}); // moved by position
            }
            w->Frame(kStep);
        }
        std::string state;
        for (int i = 0; i < 30; ++i) {
            Vec3 p = w->Obj("/D" + std::to_string(i))->Position();
            state += std::to_string(std::bit_cast<uint32_t>(p.x)) + "," +
                     std::to_string(std::bit_cast<uint32_t>(p.y)) + ";";
        }
        return std::make_pair(Events(), state);
    };
    auto a = run();
    auto b = run();
    EXPECT_GT(a.first.size(), 50u);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

} // namespace
