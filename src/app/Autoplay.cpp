#include "app/Autoplay.h"

#include "data/DataManager.h"
#include "enemies/ShootEnemy.h"
#include "enemies/Waves.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render2D.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "game/Arena.h"
#include "items/Item.h"
#include "items/Spawning.h"
#include "player/Character.h"
#include "player/Movement.h"
#include "weapons/Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace app {

namespace {

using ew::Vec2;

// Steering, in world units. Chasers strike at close range and shooters keep their distance, so the
// bot keeps a ring of room around itself and lets its bullets do the work.
constexpr float kEnemyRoom = 7.0f;       // enemies closer than this push the bot away
constexpr float kBulletLane = 1.6f;      // an enemy bullet passing closer than this is dodged
constexpr float kBulletLookAhead = 1.0f; // seconds of a bullet's flight looked at
constexpr float kObstacleRoom = 2.2f;    // rocks and pillars closer than this push the bot aside
constexpr float kArenaEdge = 31.0f;
constexpr float kWallRoom = 4.0f;    // the arena's walls push from this far in
constexpr float kHomeRadius = 14.0f; // farther from the middle than this the bot is drawn back
constexpr float kAimRadius = 150.0f; // pixels from the player to the pointer: clear of the HUD
constexpr double kUseInterval = 1.0; // game seconds between two stored-item presses

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

int StoredCount(const game::DataManager* data, const std::string& name) {
    if (!data) return 0;
    for (const auto& row : data->shopData.items)
        if (row.name == name) return row.count;
    return 0;
}

// The screen centre of the active HUD button bound to UseItem(name), if there is one.
bool UseButtonPoint(const ew::Scene& scene, const std::string& name, Vec2& out) {
    for (ew::Component* c : scene.AllComponents()) {
        auto* button = dynamic_cast<ew::Button*>(c);
        if (!button || !button->IsActiveAndEnabled() || !button->interactable) continue;
        bool bound =
            std::any_of(button->onClick.begin(), button->onClick.end(), [&](const ew::ButtonCall& call) {
                return call.operation == "UseItem" && call.argument && *call.argument == name;
            });
        if (!bound) continue;
        auto* rect = button->gameObject().GetComponent<ew::RectTransform>();
        ew::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        if (!canvas) continue;
        ew::Rect r = rect->CanvasRect();
        out = canvas->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
        return true;
    }
    return false;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

} // namespace

std::string FormatSummary(const AutoplaySummary& s) {
    std::ostringstream out;
    char cost[96];
    std::snprintf(cost, sizeof cost, "median %.3f ms, 99th percentile %.3f ms", s.frameMedianMs,
                  s.frameP99Ms);
    const std::string time = Seconds(s.gameTime);
    out << "autoplay summary\n"
        << "  level reached: " << s.level << " (" << s.wavesCleared << " waves cleared)\n"
        << "  score: " << s.score << "\n"
        << "  kills: " << s.kills << "\n"
        << "  coins earned: " << s.coinsEarned << "\n"
        << "  gems earned: " << s.gemsEarned << "\n"
        << "  pickups taken: " << s.pickupsTaken << "\n"
        << "  stored items used: " << s.itemsUsed << "\n"
        << "  game over: " << (s.gameOver ? "yes, tally closed" : "no") << "\n"
        << "  game time: " << time << "\n"
        << "  longest open wave: " << Seconds(s.longestWave) << "\n"
        << "  longest hold of a full item batch: " << Seconds(s.longestItemHold) << " ("
        << Seconds(s.longestItemHoldOutOfReach) << " with a pickup out of reach)\n"
        << "  frames: " << s.frames << "\n"
        << "  frame cost: " << cost << "\n"
        << "  errors logged: " << s.errorsLogged << "\n";
    return out.str();
}

void FrameCostFigures(std::vector<double> seconds, double& medianMs, double& p99Ms) {
    medianMs = p99Ms = 0;
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    auto rank = [&](double p) {
        size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(seconds.size())));
        return seconds[std::clamp<size_t>(i, 1, seconds.size()) - 1] * 1000.0;
    };
    medianMs = rank(0.5);
    p99Ms = rank(0.99);
}

Autoplay::Autoplay() = default;

void Autoplay::CountLog() {
    for (const ew::LogLine& line : log_.Lines()) {
        if (line.level == ew::LogLevel::Error)
            ++errors_;
        else if (line.text.rfind("Get ", 0) == 0)
            ++pickups_;
    }
    log_.Clear();
}

void Autoplay::ReleaseAll(ew::Input& input) {
    SetKeys(input, {});
    if (button_) input.PointerUp(0);
    button_ = false;
}

void Autoplay::SetKeys(ew::Input& input, const std::set<std::string>& keys) {
    for (const std::string& k : held_)
        if (!keys.count(k)) input.KeyUp(k);
    for (const std::string& k : keys)
        if (!held_.count(k)) input.KeyDown(k);
    held_ = keys;
}

void Autoplay::Observe(const ew::World& world) {
    CountLog();
    auto* gm = world.CurrentScene().FindObjectOfType<game::GameManager>();
    if (!gm) return;
    if (gm->playingSystem.GVRSC.isCountingScoreLast)
        sawTally_ = true;
    else if (sawTally_)
        over_ = true;
    if (const game::DataManager* data = gm->dataManager.get()) {
        coins_ = data->shopData.coin;
        gems_ = data->shopData.diamond;
    }
    if (started_ && !over_) WatchStalls(world, *gm);
}

void Autoplay::WatchStalls(const ew::World& world, const game::GameManager& gm) {
    const double now = world.time.time;
    if (const game::LevelManager* levels = gm.scriptedObject.levelManager.Get())
        if (levels->level != waveLevel_) {
            waveLevel_ = levels->level;
            waveStart_ = now;
        }
    longestWave_ = std::max(longestWave_, now - waveStart_);

    // The item spawner holds a full batch while any pickup lies in the arena; a pickup whose centre
    // lies in the scenery (more than a sliver: one sliding along a rock dips in between two steps) or
    // beyond the arena is one the player cannot take.
    constexpr float kDeepIn = 0.05f;
    const game::SpawnItem* items = gm.scriptedObject.si.Get();
    bool held = false, outOfReach = false;
    if (items && items->BatchFull())
        for (ew::GameObject* pickup : world.CurrentScene().FindAllWithTag("Item")) {
            held = true;
            const Vec2 at = pickup->Position().xy();
            if (!game::InsideArena(at) || (world.GetPhysics().ClearOfStatic(at, 0) - at).Length() > kDeepIn)
                outOfReach = true;
        }
    auto stretch = [now](bool on, double& start, double& longest) {
        if (!on) {
            start = -1;
            return;
        }
        if (start < 0) start = now;
        longest = std::max(longest, now - start);
    };
    stretch(held, holdStart_, longestHold_);
    stretch(held && outOfReach, stuckHoldStart_, longestStuckHold_);
}

void Autoplay::BeforeFrame(ew::World& world) {
    Observe(world);
    ew::Input& input = world.GetInput();
    ew::Scene& scene = world.CurrentScene();
    auto* gm = scene.FindObjectOfType<game::GameManager>();
    if (!gm) {
        ReleaseAll(input);
        return;
    }
    const auto& gv = gm->playingSystem.GVRSC;
    const game::DataManager* data = gm->dataManager.get();

    game::Movement* movement = gm->scriptedObject.movement.Get();
    game::Character* character = gm->scriptedObject.character.Get();
    ew::Camera* cam = ew::Camera::Main(scene);
    // Before the run controller's first tick the gameplay group is still on as authored; the run
    // starts when the countdown hands over.
    bool playing = gm->Started() && !gm->playingSystem.isCount && movement &&
                   movement->IsActiveAndEnabled() && character && cam && world.time.timeScale > 0 &&
                   !gv.isCountingScoreLast && !over_;
    if (!playing) {
        ReleaseAll(input);
        return;
    }
    if (!started_) {
        started_ = true;
        coinsAtStart_ = coins_;
        gemsAtStart_ = gems_;
        lastPos_ = movement->gameObject().Position().xy();
        if (const game::LevelManager* levels = gm->scriptedObject.levelManager.Get())
            waveLevel_ = levels->level;
        waveStart_ = world.time.time;
    }

    const Vec2 p = movement->gameObject().Position().xy();
    Vec2 push;

    // Enemies: keep room around the player; remember the nearest for aiming.
    const ew::GameObject* nearest = nullptr;
    float nearestDist = std::numeric_limits<float>::max();
    int crowd = 0; // enemies within striking distance of a bomb
    std::vector<Vec2> enemies;
    for (ew::GameObject* e : scene.FindAllWithTag("Enemy")) {
        Vec2 q = e->Position().xy();
        enemies.push_back(q);
        Vec2 away = p - q;
        float d = away.Length();
        if (d < kEnemyRoom) {
            float w = (kEnemyRoom - d) / kEnemyRoom;
            push = push + away.Normalized() * (4.0f * w * w);
        }
        if (d < 3.5f) ++crowd;
        if (d < nearestDist) {
            nearestDist = d;
            nearest = e;
        }
    }

    // Enemy bullets: step out of the lane of any that will pass close within the look-ahead.
    bool bulletThreat = false;
    for (ew::GameObject* root : scene.Roots()) {
        if (!root->ActiveInHierarchy()) continue;
        auto* b = root->GetComponent<game::BulletEnemy>();
        if (!b) continue;
        Vec2 u = ew::UpAxis(root->Rotation());
        Vec2 r = p - root->Position().xy();
        float along = Dot(r, u);
        if (along < -0.5f || along > b->speed * kBulletLookAhead + 1.0f) continue;
        Vec2 n = r - u * along;
        float dn = n.Length();
        if (dn >= kBulletLane) continue;
        Vec2 side = dn > 1e-3f ? n * (1.0f / dn) : Vec2{-u.y, u.x};
        float urgency = 1.0f / (1.0f + std::max(0.0f, along) / std::max(1.0f, b->speed));
        push = push + side * (5.0f * (kBulletLane - dn) / kBulletLane * urgency);
        bulletThreat = true;
    }

    // Pickups and crates draw the bot, the nearest first unless enemies crowd it; rocks and pillars
    // push it aside.
    Vec2 goal;
    float goalScore = std::numeric_limits<float>::max();
    auto consider = [&](Vec2 q) {
        if (std::fabs(q.x) > kArenaEdge || std::fabs(q.y) > kArenaEdge) return;
        float s = (q - p).Length();
        for (Vec2 e : enemies)
            if ((e - q).Length() < 2.5f) s += 3.0f;
        if (s < goalScore) {
            goalScore = s;
            goal = q;
        }
    };
    for (ew::GameObject* it : scene.FindAllWithTag("Item"))
        if (it->GetComponent<game::Item>()) consider(it->Position().xy());
    for (ew::GameObject* o : scene.FindAllWithTag("Object")) {
        Vec2 q = o->Position().xy();
        if (o->GetComponent<game::StorageItem>()) {
            consider(q);
        } else if (std::fabs(q.x) < kArenaEdge - 1 && std::fabs(q.y) < kArenaEdge - 1) {
            Vec2 away = p - q;
            float d = away.Length();
            if (d < kObstacleRoom)
                push = push + away.Normalized() * (2.0f * (kObstacleRoom - d) / kObstacleRoom);
        }
    }
    // One pull at a time, so two goals never hold the bot between them: an enemy out of the
    // weapon's reach (a shooter keeping its distance holds the wave up), else the chosen pickup, else
    // back toward the middle. Enemies are placed just outside the view, which near a wall is beyond
    // it, out of the bullets' reach: the middle keeps the waves inside the arena.
    const game::Weapon* weapon = nullptr;
    for (const auto& w : gm->scriptedObject.weapons)
        if (w.Get() && w->IsActiveAndEnabled()) {
            weapon = w.Get();
            break;
        }
    float reach = weapon ? weapon->speed * weapon->range + 1.0f : 12.0f;
    bool haveGoal = goalScore < std::numeric_limits<float>::max();
    Vec2 pull;
    Vec2 target = nearest ? nearest->Position().xy() : Vec2{};
    bool chase = nearest && nearestDist > reach * 0.8f && std::fabs(target.x) < kArenaEdge &&
                 std::fabs(target.y) < kArenaEdge && !(haveGoal && (goal - p).Length() < 3.0f);
    const bool fetching = !chase && haveGoal;
    if (chase)
        pull = (target - p).Normalized() * 1.5f;
    else if (fetching)
        pull = (goal - p).Normalized() * 1.5f;
    else if (p.Length() > kHomeRadius)
        pull = p.Normalized() * -1.0f;

    // The walls push from kWallRoom in, or only beyond a pickup being fetched by a wall: pickups
    // thrown there lie as far out as the player can walk.
    auto wall = [](float v, float from) {
        float inner = std::max(kArenaEdge - kWallRoom, from);
        if (v > inner) return -(v - inner) / kWallRoom * 3.0f;
        if (v < -inner) return (-inner - v) / kWallRoom * 3.0f;
        return 0.0f;
    };
    push =
        push + Vec2{wall(p.x, fetching ? std::fabs(goal.x) : 0), wall(p.y, fetching ? std::fabs(goal.y) : 0)};
    Vec2 v = push + pull;

    // Stuck against something: take a sideways detour for a moment, turning each way in turn.
    bool moving = !held_.empty();
    if (moving && (p - lastPos_).Length() < 0.01f)
        ++stuckFrames_;
    else
        stuckFrames_ = 0;
    lastPos_ = p;
    if (stuckFrames_ > 20 && detourFrames_ == 0) {
        Vec2 n = v.Normalized();
        if (n.Length() < 0.5f) n = {1, 0};
        detour_ = (turns_++ % 2 == 0) ? Vec2{-n.y, n.x} : Vec2{n.y, -n.x};
        detourFrames_ = 40;
        stuckFrames_ = 0;
    }
    if (detourFrames_ > 0) {
        --detourFrames_;
        v = detour_ * 2.0f + v * 0.25f;
    }

    std::set<std::string> keys;
    float len = v.Length();
    if (len > 0.15f) {
        Vec2 n = v * (1.0f / len);
        if (n.x > 0.38f) keys.insert("d");
        if (n.x < -0.38f) keys.insert("a");
        if (n.y > 0.38f) keys.insert("w");
        if (n.y < -0.38f) keys.insert("s");
    }
    SetKeys(input, keys);

    // Stored items, through their HUD buttons as a player presses them.
    float health = character->maxHealth > 0 ? character->curHealth / character->maxHealth : 1.0f;
    if (world.time.time - lastUse_ >= kUseInterval) {
        std::string use;
        if (health < 0.35f && StoredCount(data, "m_Health") > 0)
            use = "m_Health";
        else if (crowd >= 4 && StoredCount(data, "Bomb") > 0)
            use = "Bomb";
        else if (character->protectionValue <= 0 && health < 0.6f && (crowd >= 2 || bulletThreat) &&
                 StoredCount(data, "Protection") > 0)
            use = "Protection";
        Vec2 at;
        if (!use.empty() && UseButtonPoint(scene, use, at)) {
            if (button_) input.PointerUp(0);
            input.PointerMove(at);
            input.PointerDown(0);
            input.PointerUp(0);
            button_ = false;
            pointer_ = at;
            lastUse_ = world.time.time;
            ++itemsUsed_;
            return; // this frame's press belongs to the button; aiming resumes next frame
        }
    }

    // Aim at the nearest enemy in reach of the held weapon and fire.
    bool fire = nearest && nearestDist <= reach;
    if (nearest) {
        Vec2 from = cam->WorldToScreenPoint(movement->gameObject().Position());
        Vec2 dir = (cam->WorldToScreenPoint(nearest->Position()) - from).Normalized();
        if (dir.Length() < 0.5f) dir = {1, 0};
        Vec2 aim = from + dir * kAimRadius;
        if (!(aim == pointer_)) {
            input.PointerMove(aim);
            pointer_ = aim;
        }
    }
    bool single = !weapon || weapon->weaponType == game::WeaponType::Single;
    bool down = fire && (single ? !button_ : true);
    if (down && !button_)
        input.PointerDown(0);
    else if (!down && button_)
        input.PointerUp(0);
    button_ = down;
}

AutoplaySummary Autoplay::Summary(const ew::World& world, const std::vector<double>& frameCosts) {
    Observe(world);
    AutoplaySummary s;
    const ew::Scene& scene = world.CurrentScene();
    if (auto* gm = scene.FindObjectOfType<game::GameManager>()) {
        if (const game::LevelManager* levels = gm->scriptedObject.levelManager.Get()) {
            s.wavesCleared = levels->level;
            s.level = levels->level + 1;
        }
        s.score = gm->playingSystem.score;
        s.kills = gm->playingSystem.GVRSC.enemiesKillCount;
    }
    if (started_) {
        s.coinsEarned = coins_ - coinsAtStart_;
        s.gemsEarned = gems_ - gemsAtStart_;
    }
    s.pickupsTaken = pickups_;
    s.errorsLogged = errors_;
    s.itemsUsed = itemsUsed_;
    s.gameOver = over_;
    s.gameTime = world.time.time;
    s.longestWave = longestWave_;
    s.longestItemHold = longestHold_;
    s.longestItemHoldOutOfReach = longestStuckHold_;
    s.frames = world.time.frame;
    FrameCostFigures(frameCosts, s.frameMedianMs, s.frameP99Ms);
    return s;
}

} // namespace app
