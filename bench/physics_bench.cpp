// Physics costs: one world step through the engine against raw Box2D doing the same work, and the
// cost per event of trigger-overlap dispatch.
//
// Each case builds its world afresh and runs a fixed number of steps, so the engine and raw Box2D
// replay the same simulation; compare the medians of the repetitions.

#include "engine/core/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/Registry.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 300;

class OverlapCounter final : public ew::Component {
public:
    int64_t count = 0;
    static void Describe(ew::TypeInfo<OverlapCounter>&) {}

private:
    void OnTriggerOverlap(ew::Collider&) override { ++count; }
};

struct Circle {
    float x, y, r;
    float vx = 0, vy = 0;
    bool sensor = false;
    const char* body = "Dynamic"; // "Dynamic", "Kinematic" or "" for a plain (static) collider
    bool counter = false;
};

struct Layout {
    std::vector<Circle> circles;
    float wall = 0; // half size of a walled square, 0 for none
};

/// 2,000 dynamic circles flying about a walled square strewn with 500 static sensors.
Layout Crowd() {
    Layout l;
    l.wall = 40;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(-38, 38), vel(-5, 5);
    for (int i = 0; i < 2000; ++i) {
        // A jittered grid keeps the start free of overlaps.
        float x = -38 + static_cast<float>(i % 50) * 1.55f, y = -38 + static_cast<float>(i / 50) * 1.9f;
        l.circles.push_back({x, y, 0.3f, vel(rng), vel(rng)});
    }
    for (int i = 0; i < 500; ++i) l.circles.push_back({pos(rng), pos(rng), 1.0f, 0, 0, true, ""});
    return l;
}

/// 200 sensors, each over 50 bodies of its own (10,000 overlapping pairs); no two sensors overlap and
/// no two bodies touch. `body` is the bodies' type ("" for plain colliders with no rigid body).
Layout Overlaps(const char* body) {
    Layout l;
    for (int g = 0; g < 200; ++g) {
        float cx = static_cast<float>(g % 20) * 5 - 47.5f, cy = static_cast<float>(g / 20) * 5 - 22.5f;
        l.circles.push_back({cx, cy, 2.0f, 0, 0, true, "", true});
        for (int i = 0; i < 50; ++i)
            l.circles.push_back({cx + static_cast<float>(i % 10) * 0.35f - 1.575f,
                                 cy + static_cast<float>(i / 10) * 0.35f - 0.7f, 0.1f, 0, 0, false, body});
    }
    return l;
}

// ---------------------------------------------------------------- through the engine

struct EngineWorld {
    fs::path dir;
    ew::TypeRegistry types;
    std::unique_ptr<ew::Content> content;
    std::unique_ptr<ew::World> world;

    explicit EngineWorld(const Layout& l) {
        static std::atomic<int> n{0};
        dir = fs::temp_directory_path() /
              ("edgewave-physics-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(dir / "scenes");
        std::string s = R"({"version": 1, "objects": [)";
        bool first = true;
        auto add = [&](const std::string& obj) {
            s += (first ? "" : ",\n") + obj;
            first = false;
        };
        if (l.wall > 0) {
            float w = l.wall;
            struct {
                float x, y, sx, sy;
            } walls[] = {{0, w, 2 * w, 1}, {0, -w, 2 * w, 1}, {w, 0, 1, 2 * w}, {-w, 0, 1, 2 * w}};
            for (auto& b : walls)
                add(R"({"name": "Wall", "position": [)" + std::to_string(b.x) + "," + std::to_string(b.y) +
                    R"(], "components": [{"type": "BoxCollider2D", "size": [)" + std::to_string(b.sx) + "," +
                    std::to_string(b.sy) + "]}]}");
        }
        for (const Circle& c : l.circles) {
            std::string comps;
            if (*c.body)
                comps += R"({"type": "Rigidbody2D", "bodyType": ")" + std::string(c.body) + R"("}, )";
            if (c.counter) comps += R"({"type": "OverlapCounter"}, )";
            comps += R"({"type": "CircleCollider2D", "radius": )" + std::to_string(c.r) +
                     R"(, "isTrigger": )" + (c.sensor ? "true" : "false") + "}";
            add(R"({"name": "C", "position": [)" + std::to_string(c.x) + "," + std::to_string(c.y) +
                R"(], "components": [)" + comps + "]}");
        }
        s += "]}";
        std::ofstream(dir / "scenes" / "Bench.json") << s;
        game::RegisterAllTypes(types);
        types.Add<OverlapCounter>("OverlapCounter");
        content = std::make_unique<ew::Content>(dir);
        world = std::make_unique<ew::World>(types, *content);
        if (!world->LoadSceneNow("Bench")) throw std::runtime_error("physics bench scene failed to load");
        // Velocities go in through the component, as game code sets them; first ticks run as in a frame.
        size_t i = 0;
        std::vector<ew::Rigidbody2D*> bodies;
        for (ew::Component* c : world->CurrentScene().AllComponents())
            if (auto* rb = dynamic_cast<ew::Rigidbody2D*>(c)) bodies.push_back(rb);
        for (const Circle& c : l.circles)
            if (*c.body) bodies[i++]->SetVelocity({c.vx, c.vy});
        world->CurrentScene().RunPendingFirstTicks();
    }
    ~EngineWorld() {
        world.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Step() { world->GetPhysics().Step(world->CurrentScene(), kStep); }
    int64_t Counted() const {
        int64_t n = 0;
        for (ew::Component* c : world->CurrentScene().AllComponents())
            if (auto* o = dynamic_cast<OverlapCounter*>(c)) n += o->count;
        return n;
    }
};

// ---------------------------------------------------------------- raw Box2D, same work

// What the engine does beyond Box2D, by hand: keep the touching sensor pairs from the contact
// callbacks, copy the moved poses out, and hand each overlapping pair to a callback every step.
struct RawWorld : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    std::unordered_set<uint64_t> touching;
    std::vector<uint64_t> order;
    std::vector<b2Vec2> poses;
    bool dirty = false;
    int64_t overlaps = 0;

    explicit RawWorld(const Layout& l) {
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
        if (l.wall > 0) {
            float w = l.wall;
            struct {
                float x, y, sx, sy;
            } walls[] = {{0, w, 2 * w, 1}, {0, -w, 2 * w, 1}, {w, 0, 1, 2 * w}, {-w, 0, 1, 2 * w}};
            for (auto& b : walls) {
                b2BodyDef bd;
                bd.position.Set(b.x, b.y);
                b2Body* body = world.CreateBody(&bd);
                b2PolygonShape box;
                box.SetAsBox(b.sx / 2, b.sy / 2);
                body->CreateFixture(&box, 1);
            }
        }
        uintptr_t id = 0;
        for (const Circle& c : l.circles) {
            b2BodyDef bd;
            std::string type = c.body;
            bd.type = type == "Dynamic"     ? b2_dynamicBody
                      : type == "Kinematic" ? b2_kinematicBody
                                            : b2_staticBody;
            bd.position.Set(c.x, c.y);
            bd.fixedRotation = true;
            bd.angularDamping = 0.05f;
            bd.allowSleep = false;
            bd.linearVelocity.Set(c.vx, c.vy);
            b2Body* body = world.CreateBody(&bd);
            b2CircleShape shape;
            shape.m_radius = c.r;
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = c.sensor;
            fd.density = 1.0f / (b2_pi * c.r * c.r);
            fd.userData.pointer = id++;
            body->CreateFixture(&fd);
            bodies.push_back(body);
        }
        poses.resize(bodies.size());
    }
    static uint64_t Key(b2Contact* c) {
        uint64_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
        return a < b ? (a << 32 | b) : (b << 32 | a);
    }
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) {
            touching.insert(Key(c));
            dirty = true;
        }
    }
    void EndContact(b2Contact* c) override {
        if (touching.erase(Key(c))) dirty = true;
    }
    void Step() {
        world.Step(kStep, 8, 3);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->GetType() != b2_staticBody) poses[i] = bodies[i]->GetPosition();
        if (dirty) {
            order.assign(touching.begin(), touching.end());
            std::sort(order.begin(), order.end());
            dirty = false;
        }
        for (uint64_t k : order) {
            benchmark::DoNotOptimize(k);
            ++overlaps;
        }
        benchmark::DoNotOptimize(poses.data());
    }
};

// ---------------------------------------------------------------- the cases

void Run(benchmark::State& state, auto& w, int64_t eventsPerStep) {
    for (auto _ : state) w.Step();
    if (eventsPerStep > 0) {
        state.counters["events/step"] = static_cast<double>(eventsPerStep);
        state.counters["time/event"] =
            benchmark::Counter(static_cast<double>(eventsPerStep) * state.iterations(),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

void BM_Step2000Bodies500Sensors_Engine(benchmark::State& state) {
    EngineWorld w(Crowd());
    Run(state, w, 0);
    state.counters["bodies"] = static_cast<double>(w.world->GetPhysics().BodyCount());
}

void BM_Step2000Bodies500Sensors_RawBox2D(benchmark::State& state) {
    RawWorld w(Crowd());
    Run(state, w, 0);
    state.counters["bodies"] = static_cast<double>(w.world.GetBodyCount());
}

// Sensors over dynamic bodies: Box2D's sensor contacts find the pairs, the engine dispatches them.
void BM_OverlapDispatch_DynamicBodies_Engine(benchmark::State& state) {
    EngineWorld w(Overlaps("Dynamic"));
    w.Step(); // the pairs begin
    int64_t before = w.Counted();
    w.Step();
    Run(state, w, w.Counted() - before);
}

void BM_OverlapDispatch_DynamicBodies_RawBox2D(benchmark::State& state) {
    RawWorld w(Overlaps("Dynamic"));
    w.Step();
    int64_t before = w.overlaps;
    w.Step();
    Run(state, w, w.overlaps - before);
}

// Sensors over plain (static) colliders: our own pass found the pairs once and Box2D has nothing to
// solve, so a step is the engine's bookkeeping plus the dispatch.
void BM_OverlapDispatch_StaticColliders_Engine(benchmark::State& state) {
    EngineWorld w(Overlaps(""));
    w.Step();
    int64_t before = w.Counted();
    w.Step();
    Run(state, w, w.Counted() - before);
}

} // namespace

BENCHMARK(BM_Step2000Bodies500Sensors_Engine)
    ->Iterations(kSteps)
    ->Repetitions(7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step2000Bodies500Sensors_RawBox2D)
    ->Iterations(kSteps)
    ->Repetitions(7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapDispatch_DynamicBodies_Engine)
    ->Iterations(kSteps)
    ->Repetitions(7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapDispatch_DynamicBodies_RawBox2D)
    ->Iterations(kSteps)
    ->Repetitions(7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapDispatch_StaticColliders_Engine)
    ->Iterations(kSteps)
    ->Repetitions(7)
    ->Unit(benchmark::kMicrosecond);
