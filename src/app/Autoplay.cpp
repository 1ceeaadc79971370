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
#include "game/Arena.h"
#include "game/Run.h"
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

// The run of the world's scene, or null in a scene without one (the menu).
const game::Run* RunOf(const ew::World& world) { return world.CurrentScene().FindObjectOfType<game::Run>(); }

// The wave counter, beside the run controller.
const game::LevelManager* Levels(const ew::World& world) {
    return world.CurrentScene().FindObjectOfType<game::LevelManager>();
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
    const game::Run* run = RunOf(world);
    if (!run) return;
    if (run->Tallying())
        sawTally_ = true;
    else if (sawTally_)
        over_ = true;
    if (const game::DataManager* data = run->PlayerData().get()) {
        coins_ = data->shopData.coin;
        gems_ = data->shopData.diamond;
    }
    if (started_ && !over_) WatchStalls(world);
}

void Autoplay::WatchStalls(const ew::World& world) {
    const double now = world.time.time;
    if (const game::LevelManager* levels = Levels(world))
        if (levels->level != waveLevel_) {
            waveLevel_ = levels->level;
            waveStart_ = now;
        }
    longestWave_ = std::max(longestWave_, now - waveStart_);

    // The item spawner holds a full batch while any pickup lies in the arena; a pickup whose centre
    // lies in the scenery (more than a sliver: one sliding along a rock dips in between two steps) or
    // beyond the arena is one the player cannot take.
    constexpr float kDeepIn = 0.05f;
    const game::SpawnItem* items = world.CurrentScene().FindObjectOfType<game::SpawnItem>();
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

namespace bot {

Nearest NearestEnemy(const Sight& s) {
    Nearest nearest{-1, std::numeric_limits<float>::max()};
    for (size_t i = 0; i < s.enemies.size(); ++i) {
        float d = (s.player - s.enemies[i]).Length();
        if (d < nearest.distance) nearest = {static_cast<int>(i), d};
    }
    return nearest;
}

int EnemiesInBlast(const Sight& s) {
    return static_cast<int>(std::count_if(s.enemies.begin(), s.enemies.end(),
                                          [&](Vec2 q) { return (s.player - q).Length() < 3.5f; }));
}

void KeepRoomFromEnemies(const Sight& s, Vec2& push) {
    for (Vec2 q : s.enemies) {
        Vec2 away = s.player - q;
        float d = away.Length();
        if (d < kEnemyRoom) {
            float w = (kEnemyRoom - d) / kEnemyRoom;
            push = push + away.Normalized() * (4.0f * w * w);
        }
    }
}

bool DodgeBullets(const Sight& s, Vec2& push) {
    bool close = false;
    for (const Sight::Bullet& b : s.bullets) {
        Vec2 u = b.heading;
        Vec2 r = s.player - b.at;
        float along = Dot(r, u);
        if (along < -0.5f || along > b.speed * kBulletLookAhead + 1.0f) continue;
        Vec2 n = r - u * along;
        float dn = n.Length();
        if (dn >= kBulletLane) continue;
        Vec2 side = dn > 1e-3f ? n * (1.0f / dn) : Vec2{-u.y, u.x};
        float urgency = 1.0f / (1.0f + std::max(0.0f, along) / std::max(1.0f, b.speed));
        push = push + side * (5.0f * (kBulletLane - dn) / kBulletLane * urgency);
        close = true;
    }
    return close;
}

void KeepClearOfScenery(const Sight& s, Vec2& push) {
    for (Vec2 q : s.scenery)
        if (std::fabs(q.x) < kArenaEdge - 1 && std::fabs(q.y) < kArenaEdge - 1) {
            Vec2 away = s.player - q;
            float d = away.Length();
            if (d < kObstacleRoom)
                push = push + away.Normalized() * (2.0f * (kObstacleRoom - d) / kObstacleRoom);
        }
}

std::optional<Vec2> PickupToFetch(const Sight& s) {
    std::optional<Vec2> goal;
    float goalScore = std::numeric_limits<float>::max();
    for (Vec2 q : s.pickups) {
        if (std::fabs(q.x) > kArenaEdge || std::fabs(q.y) > kArenaEdge) continue;
        float score = (q - s.player).Length();
        for (Vec2 e : s.enemies)
            if ((e - q).Length() < 2.5f) score += 3.0f;
        if (score < goalScore) {
            goalScore = score;
            goal = q;
        }
    }
    return goal;
}

Pull ChoosePull(const Sight& s, Nearest nearest, std::optional<Vec2> pickup) {
    // One pull at a time, so two goals never hold the bot between them: an enemy out of the
    // weapon's reach (a shooter keeping its distance holds the wave up), else the chosen pickup, else
    // back toward the middle. Enemies are placed just outside the view, which near a wall is beyond
    // it, out of the bullets' reach: the middle keeps the waves inside the arena.
    const Vec2 p = s.player;
    Vec2 target = nearest.index >= 0 ? s.enemies[static_cast<size_t>(nearest.index)] : Vec2{};
    bool chase = nearest.index >= 0 && nearest.distance > s.reach * 0.8f &&
                 std::fabs(target.x) < kArenaEdge && std::fabs(target.y) < kArenaEdge &&
                 !(pickup && (*pickup - p).Length() < 3.0f);
    if (chase) return {(target - p).Normalized() * 1.5f, false};
    if (pickup) return {(*pickup - p).Normalized() * 1.5f, true};
    if (p.Length() > kHomeRadius) return {p.Normalized() * -1.0f, false};
    return {};
}

void KeepOffWalls(Vec2 player, std::optional<Vec2> fetched, Vec2& push) {
    // The walls push from kWallRoom in, or only beyond a pickup being fetched by a wall: pickups
    // thrown there lie as far out as the player can walk.
    auto wall = [](float v, float from) {
        float inner = std::max(kArenaEdge - kWallRoom, from);
        if (v > inner) return -(v - inner) / kWallRoom * 3.0f;
        if (v < -inner) return (-inner - v) / kWallRoom * 3.0f;
        return 0.0f;
    };
    push = push + Vec2{wall(player.x, fetched ? std::fabs(fetched->x) : 0),
                       wall(player.y, fetched ? std::fabs(fetched->y) : 0)};
}

std::set<std::string> KeysToward(Vec2 v) {
    std::set<std::string> keys;
    float len = v.Length();
    if (len > 0.15f) {
        Vec2 n = v * (1.0f / len);
        if (n.x > 0.38f) keys.insert("d");
        if (n.x < -0.38f) keys.insert("a");
        if (n.y > 0.38f) keys.insert("w");
        if (n.y < -0.38f) keys.insert("s");
    }
    return keys;
}

std::string StoredItemToUse(const Sight& s, int enemiesInBlast, bool bulletClose) {
    if (s.health < 0.35f && s.healthPacks > 0) return "m_Health";
    if (enemiesInBlast >= 4 && s.bombs > 0) return "Bomb";
    if (s.protection <= 0 && s.health < 0.6f && (enemiesInBlast >= 2 || bulletClose) && s.shields > 0)
        return "Protection";
    return "";
}

Vec2 AimPoint(Vec2 playerOnScreen, Vec2 enemyOnScreen) {
    Vec2 dir = (enemyOnScreen - playerOnScreen).Normalized();
    if (dir.Length() < 0.5f) dir = {1, 0};
    return playerOnScreen + dir * kAimRadius;
}

bool FireButtonDown(bool inReach, bool singleShot, bool downLastFrame) {
    return inReach && (singleShot ? !downLastFrame : true);
}

} // namespace bot

std::optional<bot::Sight> Autoplay::Look(ew::World& world) const {
    ew::Scene& scene = world.CurrentScene();
    const game::Run* run = RunOf(world);
    if (!run) return std::nullopt;
    ew::GameObject* player = scene.FindWithTag("Player");
    const game::Movement* movement = player ? player->GetComponent<game::Movement>() : nullptr;
    const game::Character* character = player ? player->GetComponent<game::Character>() : nullptr;
    // Before the run controller's first tick the gameplay group is still on as authored; the run
    // starts when the countdown hands over.
    bool playing = run->Started() && !run->CountingDown() && movement && movement->IsActiveAndEnabled() &&
                   character && ew::Camera::Main(scene) && world.time.timeScale > 0 && !run->Tallying() &&
                   !over_;
    if (!playing) return std::nullopt;

    bot::Sight s;
    s.player = movement->gameObject().Position().xy();
    for (ew::GameObject* e : scene.FindAllWithTag("Enemy")) s.enemies.push_back(e->Position().xy());
    for (ew::GameObject* root : scene.Roots()) {
        if (!root->ActiveInHierarchy()) continue;
        if (auto* b = root->GetComponent<game::BulletEnemy>())
            s.bullets.push_back({root->Position().xy(), ew::UpAxis(root->Rotation()), b->speed});
    }
    for (ew::GameObject* it : scene.FindAllWithTag("Item"))
        if (it->GetComponent<game::Item>()) s.pickups.push_back(it->Position().xy());
    for (ew::GameObject* o : scene.FindAllWithTag("Object"))
        (o->GetComponent<game::StorageItem>() ? s.pickups : s.scenery).push_back(o->Position().xy());

    for (const auto& w : run->Weapons())
        if (w.Get() && w->IsActiveAndEnabled()) {
            s.reach = w->speed * w->range + 1.0f;
            s.singleShot = w->weaponType == game::WeaponType::Single;
            break;
        }
    s.health = character->maxHealth > 0 ? character->curHealth / character->maxHealth : 1.0f;
    s.protection = character->protectionValue;
    const game::DataManager* data = run->PlayerData().get();
    s.healthPacks = StoredCount(data, "m_Health");
    s.bombs = StoredCount(data, "Bomb");
    s.shields = StoredCount(data, "Protection");
    return s;
}

void Autoplay::BeginRun(const ew::World& world, const bot::Sight& s) {
    started_ = true;
    coinsAtStart_ = coins_;
    gemsAtStart_ = gems_;
    lastPos_ = s.player;
    if (const game::LevelManager* levels = Levels(world)) waveLevel_ = levels->level;
    waveStart_ = world.time.time;
}

Vec2 Autoplay::DetourWhenStuck(Vec2 player, Vec2 v) {
    // Stuck against something: take a sideways detour for a moment, turning each way in turn.
    bool moving = !held_.empty();
    if (moving && (player - lastPos_).Length() < 0.01f)
        ++stuckFrames_;
    else
        stuckFrames_ = 0;
    lastPos_ = player;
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
    return v;
}

bool Autoplay::UseStoredItem(ew::World& world, const bot::Sight& s, int enemiesInBlast, bool bulletClose) {
    if (world.time.time - lastUse_ < kUseInterval) return false;
    const std::string use = bot::StoredItemToUse(s, enemiesInBlast, bulletClose);
    Vec2 at;
    if (use.empty() || !UseButtonPoint(world.CurrentScene(), use, at)) return false;
    ew::Input& input = world.GetInput();
    if (button_) input.PointerUp(0);
    input.PointerMove(at);
    input.PointerDown(0);
    input.PointerUp(0);
    button_ = false;
    pointer_ = at;
    lastUse_ = world.time.time;
    ++itemsUsed_;
    return true;
}

void Autoplay::AimAndFire(ew::World& world, const bot::Sight& s, bot::Nearest nearest) {
    ew::Input& input = world.GetInput();
    if (nearest.index >= 0) {
        const ew::Camera* cam = ew::Camera::Main(world.CurrentScene());
        Vec2 aim = bot::AimPoint(cam->WorldToScreenPoint(s.player),
                                 cam->WorldToScreenPoint(s.enemies[static_cast<size_t>(nearest.index)]));
        if (!(aim == pointer_)) {
            input.PointerMove(aim);
            pointer_ = aim;
        }
    }
    bool down = bot::FireButtonDown(nearest.index >= 0 && nearest.distance <= s.reach, s.singleShot, button_);
    if (down && !button_)
        input.PointerDown(0);
    else if (!down && button_)
        input.PointerUp(0);
    button_ = down;
}

void Autoplay::BeforeFrame(ew::World& world) {
    Observe(world);
    std::optional<bot::Sight> sight = Look(world);
    if (!sight) {
        ReleaseAll(world.GetInput());
        return;
    }
    const bot::Sight& s = *sight;
    if (!started_) BeginRun(world, s);

    // The pushes add up in this order: enemies, bullets, scenery, walls.
    const bot::Nearest nearest = bot::NearestEnemy(s);
    Vec2 push;
    bot::KeepRoomFromEnemies(s, push);
    const bool bulletClose = bot::DodgeBullets(s, push);
    bot::KeepClearOfScenery(s, push);
    const std::optional<Vec2> pickup = bot::PickupToFetch(s);
    const bot::Pull pull = bot::ChoosePull(s, nearest, pickup);
    bot::KeepOffWalls(s.player, pull.fetching ? pickup : std::nullopt, push);
    SetKeys(world.GetInput(), bot::KeysToward(DetourWhenStuck(s.player, push + pull.force)));

    const int crowd = bot::EnemiesInBlast(s);
    // This frame's press belongs to the item's button; aiming resumes next frame.
    if (UseStoredItem(world, s, crowd, bulletClose)) return;
    AimAndFire(world, s, nearest);
}

AutoplaySummary Autoplay::Summary(const ew::World& world, const std::vector<double>& frameCosts) {
    Observe(world);
    AutoplaySummary s;
    if (const game::Run* run = RunOf(world)) {
        if (const game::LevelManager* levels = Levels(world)) {
            s.wavesCleared = levels->level;
            s.level = levels->level + 1;
        }
        s.score = run->Score();
        s.kills = run->Kills();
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
