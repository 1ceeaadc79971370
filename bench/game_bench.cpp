// The whole game at work: the real play scene with copies of the real enemy, pickup and bullet
// templates, stepped frame by frame as the game runs.
//
//   build/edgewave_bench --benchmark_filter=Game
//
// Every case times each frame on its own (manual timing) and reports the median and the 99th
// percentile as counters; the peak case also counts heap allocations inside each frame through the
// global operator new of this binary (aligned or not; bench/Allocations.cpp). Objects that die
// (enemies shot, bullets spent, pickups taken) are replaced between frames, outside the timed
// region, so the population stays at its figure.

#include "Allocations.h"
#include "app/App.h"
#include "enemies/Enemy.h"
#include "enemies/ShootEnemy.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "game/Registry.h"
#include "items/Item.h"
#include "player/Character.h"
#include "weapons/Projectiles.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

/// The value below which `q` of `v` lies (nearest rank); sorts `v`.
double Quantile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

struct Population {
    int enemies = 25;
    bool mixed = true; ///< grunts, brutes, gunners and snipers; chasers only when false
    int pickups = 10;
    int playerBullets = 100;
    int enemyBullets = 30;
    float radius = 14; ///< enemies and pickups start within this distance of the player
};

/// The play scene of the real content, in play, with a player who cannot die and with the wave and
/// pickup spawners off so the population is the one asked for.
struct GameWorld {
    fs::path dataDir;
    ew::Content content{EDGEWAVE_SOURCE_CONTENT};
    ew::TypeRegistry types;
    ew::Settings settings;
    std::unique_ptr<ew::World> world;
    ew::Template enemyT[4], chaserT[2], pickupT[4], bulletT, enemyBulletT;
    ew::GameObject* player = nullptr;
    Population pop;
    std::mt19937 rng{2024};
    std::vector<ew::GameObject*> enemies, pickups;
    size_t playerBullets = 0, enemyBullets = 0;
    size_t enemiesReplaced = 0; // enemies killed and put back, over the run

    explicit GameWorld(Population p) : pop(p) {
        static std::atomic<int> n{0};
        dataDir = fs::temp_directory_path() /
                  ("edgewave-game-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(dataDir);
        ew::storage::SetDataDir(dataDir.string());
        ew::log::SetEcho(false);
        if (!app::LoadSettings(content, settings)) throw std::runtime_error("settings");
        game::RegisterAllTypes(types);
        world = std::make_unique<ew::World>(types, content, settings);
        world->random.Seed(1);
        if (!world->LoadSceneNow("PlayScene")) throw std::runtime_error("PlayScene failed to load");
        ew::LoadContext ctx(world.get(), "bench");
        auto load = [&](const char* path) { return world->Assets().Load<ew::TemplateAsset>(path, ctx); };
        const char* kinds[] = {"grunt", "brute", "gunner", "sniper"};
        for (int i = 0; i < 4; ++i) enemyT[i] = load((std::string("templates/enemies/") + kinds[i]).c_str());
        chaserT[0] = enemyT[0];
        chaserT[1] = enemyT[1];
        const char* items[] = {"coin", "heart", "speed", "shield"};
        for (int i = 0; i < 4; ++i) pickupT[i] = load((std::string("templates/items/") + items[i]).c_str());
        bulletT = load("templates/weapons/bullet");
        enemyBulletT = load("templates/enemies/bullet");
        if (!ctx.Ok()) throw std::runtime_error(ctx.Errors().front());
        // Past the start countdown into play.
        for (int i = 0; i < 600; ++i) world->Frame(1.0f / 60);
        player = world->CurrentScene().FindWithTag("Player");
        if (!player) throw std::runtime_error("no player");
        for (ew::Component* c : world->CurrentScene().AllComponents()) {
            const std::string& type = c->Type() ? c->Type()->name : std::string();
            if (type == "SpawnEnemy" || type == "SpawnItem") c->SetEnabled(false);
        }
        for (ew::GameObject* e : world->CurrentScene().FindAllWithTag("Enemy")) world->Destroy(e);
        Immortal();
        TopUp();
        world->Frame(1.0f / 60);
    }
    ~GameWorld() {
        world.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    ew::Scene& S() { return world->CurrentScene(); }
    void Immortal() {
        if (auto* c = player->GetComponent<game::Character>()) {
            c->maxHealth = 1e9f;
            c->curHealth = 1e9f;
        }
    }
    ew::Vec3 Around(float rMin, float rMax) {
        std::uniform_real_distribution<float> a(0, 6.2831853f), r(rMin, rMax);
        float t = a(rng), d = r(rng);
        ew::Vec3 p = player->Position();
        return {std::clamp(p.x + d * std::cos(t), -29.0f, 29.0f),
                std::clamp(p.y + d * std::sin(t), -29.0f, 29.0f), 0};
    }
    /// Replaces what died since the last call (between frames, outside any timing).
    void TopUp() {
        auto alive = [&](std::vector<ew::GameObject*>& v, const char* tag) {
            v = S().FindAllWithTag(tag);
            std::erase_if(v, [](ew::GameObject* o) { return o->PendingDestroy(); });
        };
        alive(enemies, "Enemy");
        alive(pickups, "Item");
        // Shot enemies drop coins and hearts; the surplus over the population goes, or the pickups
        // would pile up over the run (to hundreds in a minute of frames).
        while (pickups.size() > static_cast<size_t>(pop.pickups)) {
            world->Destroy(pickups.back());
            pickups.pop_back();
        }
        playerBullets = enemyBullets = 0;
        for (ew::Component* c : S().AllComponents()) {
            if (c->gameObject().PendingDestroy()) continue;
            if (dynamic_cast<game::Bullet*>(c)) ++playerBullets;
            if (dynamic_cast<game::BulletEnemy*>(c)) ++enemyBullets;
        }
        std::uniform_real_distribution<float> angle(0, 360);
        for (int i = static_cast<int>(enemies.size()); i < pop.enemies; ++i) {
            ++enemiesReplaced;
            const ew::Template& t = pop.mixed ? enemyT[i % 4] : chaserT[i % 2];
            world->Spawn(t, Around(3, pop.radius), 0);
        }
        for (int i = static_cast<int>(pickups.size()); i < pop.pickups; ++i)
            world->Spawn(pickupT[i % 4], Around(4, pop.radius), 0);
        for (size_t i = playerBullets; i < static_cast<size_t>(pop.playerBullets); ++i) {
            // As the weapon fires them: from the player, along a random heading, living `range` seconds.
            ew::GameObject* b = world->Spawn(bulletT, Around(0.8f, 6), angle(rng));
            auto* bullet = b->GetComponent<game::Bullet>();
            bullet->speed = 18;
            bullet->damageAmount = 25;
            world->Destroy(b, 1.2f);
        }
        for (size_t i = enemyBullets; i < static_cast<size_t>(pop.enemyBullets); ++i) {
            ew::GameObject* b = world->Spawn(enemyBulletT, Around(2, 8), angle(rng));
            auto* bullet = b->GetComponent<game::BulletEnemy>();
            bullet->speed = 8;
            bullet->damageAmount = 5;
            bullet->range = 1.6f;
        }
        Immortal();
    }
};

struct FrameFigures {
    std::vector<double> seconds;
    std::vector<uint64_t> allocations;
};

/// Runs `state`'s iterations as frames of the game world, timed one by one; reports median and p99.
FrameFigures RunFrames(benchmark::State& state, GameWorld& g, float dt = 1.0f / 60) {
    FrameFigures f;
    for (int i = 0; i < 600; ++i) { // warm: pools, caches and vectors reach their working sizes
        g.world->Frame(dt);
        g.TopUp();
    }
    const size_t replaced0 = g.enemiesReplaced;
    // Objects made (and, the population being steady, gone) per frame: inside the frames (splashes,
    // sounds, drops) and all told, with the shots and enemies put back between frames.
    const uint64_t madeAtStart = g.S().ObjectsMade();
    uint64_t madeInFrames = 0;
    for (auto _ : state) {
        const uint64_t made0 = g.S().ObjectsMade();
        uint64_t a0 = AllocationsSoFar();
        auto t0 = Clock::now();
        g.world->Frame(dt);
        auto t1 = Clock::now();
        uint64_t a1 = AllocationsSoFar();
        madeInFrames += g.S().ObjectsMade() - made0;
        state.SetIterationTime(Seconds(t0, t1));
        f.seconds.push_back(Seconds(t0, t1));
        f.allocations.push_back(a1 - a0);
        state.PauseTiming();
        g.TopUp();
        state.ResumeTiming();
    }
    std::vector<double> s = f.seconds;
    state.counters["median_us"] = Quantile(s, 0.5) * 1e6;
    state.counters["p99_us"] = Quantile(s, 0.99) * 1e6;
    state.counters["enemies"] = static_cast<double>(g.enemies.size());
    state.counters["bullets"] = static_cast<double>(g.playerBullets + g.enemyBullets);
    state.counters["objects"] = static_cast<double>(g.S().ObjectCount());
    const double frames = static_cast<double>(std::max<size_t>(1, f.seconds.size()));
    state.counters["made_in_frame"] = static_cast<double>(madeInFrames) / frames;
    state.counters["made_per_frame"] = static_cast<double>(g.S().ObjectsMade() - madeAtStart) / frames;
    state.counters["enemies_killed_per_frame"] = static_cast<double>(g.enemiesReplaced - replaced0) / frames;
    return f;
}

// ---------------------------------------------------------------- the game's normal peak

void BM_GamePeakFrame(benchmark::State& state) {
    GameWorld g(Population{});
    FrameFigures f = RunFrames(state, g);
    std::vector<double> a(f.allocations.begin(), f.allocations.end());
    double total = 0;
    for (size_t i = 0; i < f.allocations.size(); ++i) total += static_cast<double>(f.allocations[i]);
    state.counters["allocs_mean"] = total / static_cast<double>(std::max<size_t>(1, a.size()));
    state.counters["allocs_median"] = Quantile(a, 0.5);
    state.counters["allocs_max"] = a.empty() ? 0 : a.back();
    state.counters["frames_without_alloc_%"] =
        100.0 * static_cast<double>(std::count(f.allocations.begin(), f.allocations.end(), 0)) /
        static_cast<double>(std::max<size_t>(1, f.allocations.size()));
}
BENCHMARK(BM_GamePeakFrame)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same peak held still: nothing is born or dies inside the timed frames, so any allocation
// counted is the frame loop's own. The enemies cannot be hurt and the shooters hold their fire; the
// pickups lie out of the player's reach; the bullets never expire and fly to and fro (their speed
// flips every 20 frames, outside the timing) in a band 16 to 22 units from the player, beyond the
// enemies, which close in on the player.
void BM_GamePeakFrameSteady(benchmark::State& state) {
    Population p;
    p.playerBullets = p.enemyBullets = 0;
    GameWorld g(p);
    for (ew::Component* c : g.S().AllComponents()) {
        if (auto* e = dynamic_cast<game::Enemy*>(c)) e->curHealth = 1e9f;
        if (auto* s = dynamic_cast<game::ShootEnemy*>(c)) s->SetEnabled(false);
    }
    std::uniform_real_distribution<float> angle(0, 360);
    std::vector<game::Bullet*> shots;
    std::vector<game::BulletEnemy*> enemyShots;
    for (int i = 0; i < Population{}.playerBullets; ++i) {
        auto* b = g.world->Spawn(g.bulletT, g.Around(16, 22), angle(g.rng))->GetComponent<game::Bullet>();
        b->speed = 18;
        b->damageAmount = 25;
        shots.push_back(b);
    }
    for (int i = 0; i < Population{}.enemyBullets; ++i) {
        auto* b =
            g.world->Spawn(g.enemyBulletT, g.Around(16, 22), angle(g.rng))->GetComponent<game::BulletEnemy>();
        b->speed = 8;
        b->damageAmount = 5;
        b->range = 1e9f;
        enemyShots.push_back(b);
    }
    int frame = 0;
    auto flip = [&] {
        if (++frame % 20 != 0) return;
        for (auto* b : shots) b->speed = -b->speed;
        for (auto* b : enemyShots) b->speed = -b->speed;
    };
    for (int i = 0; i < 120; ++i) {
        g.world->Frame(1.0f / 60);
        flip();
    }
    std::vector<double> a, times;
    uint64_t allocs = 0;
    for (auto _ : state) {
        uint64_t a0 = AllocationsSoFar();
        auto t0 = Clock::now();
        g.world->Frame(1.0f / 60);
        auto t1 = Clock::now();
        uint64_t n = AllocationsSoFar() - a0;
        allocs += n;
        a.push_back(static_cast<double>(n));
        times.push_back(Seconds(t0, t1));
        state.SetIterationTime(Seconds(t0, t1));
        state.PauseTiming();
        flip();
        state.ResumeTiming();
    }
    g.TopUp(); // counts what is alive (and replaces nothing: the population is whole)
    state.counters["median_us"] = Quantile(times, 0.5) * 1e6;
    state.counters["p99_us"] = Quantile(times, 0.99) * 1e6;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["allocs_max"] = Quantile(a, 1.0);
    state.counters["enemies"] = static_cast<double>(g.enemies.size());
    state.counters["bullets"] = static_cast<double>(g.playerBullets + g.enemyBullets);
    state.counters["objects"] = static_cast<double>(g.S().ObjectCount());
}
BENCHMARK(BM_GamePeakFrameSteady)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- stress and its curves

// Chasers all over the arena, closing in on a player who fires shots out along every heading, in
// two curves from 250 to 2,000 chasers. BM_GameStressFixedShots keeps the full stress's 5,000 shots
// at every size, so only the chasers grow: a frame whose cost is linear in them costs no more for
// each chaser added at the large sizes than at the small (a shot is spent on the first chaser it
// meets, so the hits grow more slowly than the chasers). BM_GameStress grows the shots with the
// chasers (2.5 each) in the same arena: a shot then meets twice as many chasers on its way at 2,000
// as at 250, and the hits, splashes and removals per frame grow faster than the chasers
// (made_per_frame counts them).
Population Stress(int enemies, int shots) {
    Population p;
    p.enemies = enemies;
    p.mixed = false;
    p.pickups = 0;
    p.playerBullets = shots;
    p.enemyBullets = 0;
    p.radius = 28;
    return p;
}

Population Stress(int enemies) { return Stress(enemies, enemies * 5 / 2); } // 5,000 shots at 2,000

/// The sizes of both curves, each timed frame by frame.
void StressCurve(benchmark::internal::Benchmark* b) {
    b->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(300)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

void BM_GameStress(benchmark::State& state) {
    GameWorld g(Stress(static_cast<int>(state.range(0))));
    RunFrames(state, g);
}
BENCHMARK(BM_GameStress)->Apply(StressCurve);

void BM_GameStressFixedShots(benchmark::State& state) {
    GameWorld g(Stress(static_cast<int>(state.range(0)), 5000));
    RunFrames(state, g);
}
BENCHMARK(BM_GameStressFixedShots)->Apply(StressCurve);

// ---------------------------------------------------------------- engine physics against raw Box2D

/// A raw Box2D world holding copies of every body and fixture of the engine's world, with the
/// bookkeeping the engine needs from Box2D too: a contact listener keeping the touching pairs, and
/// the poses read back after each step.
struct RawCopy : b2ContactListener {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    std::vector<b2Vec2> poses;
    std::vector<uint64_t> begun, ended;

    explicit RawCopy(b2World& engine) {
        world.SetAllowSleeping(engine.GetAllowSleeping());
        world.SetContactListener(this);
        uintptr_t id = 0;
        for (b2Body* b = engine.GetBodyList(); b; b = b->GetNext()) Copy(b, id);
        poses.resize(bodies.size());
        begun.reserve(4096);
        ended.reserve(4096);
    }
    void Copy(b2Body* b, uintptr_t& id) {
        {
            b2BodyDef bd;
            bd.type = b->GetType();
            bd.position = b->GetPosition();
            bd.angle = b->GetAngle();
            bd.linearVelocity = b->GetLinearVelocity();
            bd.angularVelocity = b->GetAngularVelocity();
            bd.linearDamping = b->GetLinearDamping();
            bd.angularDamping = b->GetAngularDamping();
            bd.fixedRotation = b->IsFixedRotation();
            bd.bullet = b->IsBullet();
            bd.allowSleep = b->IsSleepingAllowed();
            bd.gravityScale = b->GetGravityScale();
            // Every body switched on, as a program on Box2D alone would hold them: the engine keeps
            // non-dynamic bodies off while no dynamic body is near, and pairs their triggers itself.
            bd.enabled = true;
            b2Body* copy = world.CreateBody(&bd);
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.isSensor = f->IsSensor();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.filter = f->GetFilterData();
                fd.userData.pointer = id++;
                copy->CreateFixture(&fd);
            }
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);
            bodies.push_back(copy);
        }
    }
    static uint64_t Key(b2Contact* c) {
        uint64_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
        return a < b ? (a << 32 | b) : (b << 32 | a);
    }
    void BeginContact(b2Contact* c) override { begun.push_back(Key(c)); }
    void EndContact(b2Contact* c) override { ended.push_back(Key(c)); }
    void Step(float dt) {
        begun.clear();
        ended.clear();
        world.Step(dt, 8, 3);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->GetType() != b2_staticBody) poses[i] = bodies[i]->GetPosition();
        benchmark::DoNotOptimize(poses.data());
    }
};

// The stress workload's physics steps alone, through the engine and on a raw copy, interleaved in
// one run: each iteration steps the engine once and the copy once, from the same start.
void BM_GameStressPhysicsVsRawBox2D(benchmark::State& state) {
    GameWorld g(Stress(2000));
    for (int i = 0; i < 60; ++i) {
        g.world->Frame(1.0f / 60);
        g.TopUp();
    }
    ew::Physics& physics = g.world->GetPhysics();
    RawCopy raw(physics.Box2DWorld());
    const float step = g.world->time.step;
    std::vector<double> engine, rawTimes;
    for (auto _ : state) {
        auto t0 = Clock::now();
        physics.Step(g.S(), step);
        auto t1 = Clock::now();
        raw.Step(step);
        auto t2 = Clock::now();
        engine.push_back(Seconds(t0, t1));
        rawTimes.push_back(Seconds(t1, t2));
        state.SetIterationTime(Seconds(t0, t1));
    }
    double e = Quantile(engine, 0.5), r = Quantile(rawTimes, 0.5);
    state.counters["engine_median_ms"] = e * 1e3;
    state.counters["raw_median_ms"] = r * 1e3;
    state.counters["engine/raw"] = r > 0 ? e / r : 0;
    state.counters["bodies"] = static_cast<double>(physics.BodyCount());
}
BENCHMARK(BM_GameStressPhysicsVsRawBox2D)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a hitch

// A 250 ms stall in the middle of the peak: the clamped delta and the capped catch-up run a bounded
// number of physics steps in the stalled frame, and the frames after it cost what frames cost.
void BM_GameHitch(benchmark::State& state) {
    GameWorld g(Population{});
    for (int i = 0; i < 120; ++i) {
        g.world->Frame(1.0f / 60);
        g.TopUp();
    }
    std::vector<double> normal, hitch, after[3];
    int hitchSteps = 0, afterSteps[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            auto t0 = Clock::now();
            g.world->Frame(1.0f / 60);
            normal.push_back(Seconds(t0, Clock::now()));
            g.TopUp();
        }
        auto t0 = Clock::now();
        g.world->Frame(0.25f);
        hitch.push_back(Seconds(t0, Clock::now()));
        hitchSteps = g.world->time.stepsThisFrame;
        for (int k = 0; k < 3; ++k) {
            auto t1 = Clock::now();
            g.world->Frame(1.0f / 60);
            after[k].push_back(Seconds(t1, Clock::now()));
            afterSteps[k] = g.world->time.stepsThisFrame;
        }
        state.SetIterationTime(hitch.back());
        g.TopUp();
    }
    state.counters["normal_median_us"] = Quantile(normal, 0.5) * 1e6;
    state.counters["hitch_frame_us"] = Quantile(hitch, 0.5) * 1e6;
    state.counters["hitch_steps"] = hitchSteps;
    for (int k = 0; k < 3; ++k) {
        state.counters["after" + std::to_string(k + 1) + "_us"] = Quantile(after[k], 0.5) * 1e6;
        state.counters["after" + std::to_string(k + 1) + "_steps"] = afterSteps[k];
    }
}
BENCHMARK(BM_GameHitch)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- drawing the stress workload

// 2,000 enemies and 5,000 bullets around the player, inside the camera's view (with the blood and
// smoke of their hits), drawn by the software renderer into a 1280 x 720 surface after every frame;
// fps counts the drawing alone. The *_sdl_blits figures are the same frames drawn sprite by sprite
// through SDL instead of composed in memory, measured after.
void BM_GameStressRenderOffscreen(benchmark::State& state) {
    Population p = Stress(2000);
    p.radius = 12;
    GameWorld g(p);
    ew::OffscreenTarget target(1280, 720);
    g.world->screenSize = {1280, 720};
    auto renderer = std::make_unique<ew::Renderer>(*g.world, target.Renderer());
    auto warm = [&] {
        for (int i = 0; i < 30; ++i) {
            g.world->Frame(1.0f / 60);
            g.TopUp();
            renderer->Draw();
        }
    };
    auto drawFrame = [&] {
        g.world->Frame(1.0f / 60);
        auto t0 = Clock::now();
        renderer->Draw();
        SDL_RenderFlush(target.Renderer());
        return Seconds(t0, Clock::now());
    };
    warm();
    std::vector<double> draw;
    for (auto _ : state) {
        double s = drawFrame();
        draw.push_back(s);
        state.SetIterationTime(s);
        state.PauseTiming();
        g.TopUp();
        state.ResumeTiming();
    }
    double m = Quantile(draw, 0.5);
    state.counters["draw_median_ms"] = m * 1e3;
    state.counters["fps"] = m > 0 ? 1 / m : 0;
    state.counters["drawn"] = renderer->Stats().spritesDrawn;
    state.counters["composed_%"] = 100.0 * static_cast<double>(renderer->Stats().framesComposed) /
                                   static_cast<double>(std::max<uint64_t>(1, renderer->Stats().frames));

    renderer.reset(); // one renderer at a time: each keeps its own textures on the sprites
    ew::RendererOptions sdlDraws;
    sdlDraws.composeOnSoftware = false;
    renderer = std::make_unique<ew::Renderer>(*g.world, target.Renderer(), sdlDraws);
    warm();
    std::vector<double> sdl;
    for (int i = 0; i < 60; ++i) {
        sdl.push_back(drawFrame());
        g.TopUp();
    }
    double ms = Quantile(sdl, 0.5);
    state.counters["draw_median_ms_sdl_blits"] = ms * 1e3;
    state.counters["fps_sdl_blits"] = ms > 0 ? 1 / ms : 0;
}
BENCHMARK(BM_GameStressRenderOffscreen)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- start-up inside the process

// From nothing to the first drawn frame of the menu (content, settings, types, world, scene,
// renderer, one frame, one draw), then from there to the first drawn frame of the play scene.
void BM_GameStartUp(benchmark::State& state) {
    std::vector<double> menu, play;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            ew::Content content(EDGEWAVE_SOURCE_CONTENT);
            ew::Settings settings;
            app::LoadSettings(content, settings);
            ew::TypeRegistry types;
            game::RegisterAllTypes(types);
            ew::World world(types, content, settings);
            ew::OffscreenTarget target(1280, 720);
            ew::Renderer renderer(world, target.Renderer());
            world.LoadSceneNow(settings.startScene);
            world.Frame(1.0f / 60);
            renderer.Draw();
            SDL_RenderFlush(target.Renderer());
            auto t1 = Clock::now();
            world.LoadScene("PlayScene");
            world.Frame(1.0f / 60); // the pending load happens at the end of this frame
            world.Frame(1.0f / 60);
            renderer.Draw();
            SDL_RenderFlush(target.Renderer());
            auto t2 = Clock::now();
            menu.push_back(Seconds(t0, t1));
            play.push_back(Seconds(t1, t2));
            state.SetIterationTime(Seconds(t0, t2));
        }
    }
    state.counters["to_menu_ms"] = Quantile(menu, 0.5) * 1e3;
    state.counters["menu_to_play_ms"] = Quantile(play, 0.5) * 1e3;
}
BENCHMARK(BM_GameStartUp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
