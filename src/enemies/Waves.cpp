#include "enemies/Waves.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "game/Arena.h"
#include "game/Run.h"

#include <algorithm>
#include <climits>

namespace game {

// ---------------------------------------------------------------- SpawnEnemy

void SpawnEnemy::EnemySpawnObj::Describe(ew::TypeInfo<EnemySpawnObj>& t) {
    t.Field("ObjENM", &EnemySpawnObj::ObjENM);
}

void SpawnEnemy::Describe(ew::TypeInfo<SpawnEnemy>& t) {
    t.Field("maxSpawnCount", &SpawnEnemy::maxSpawnCount)
        .AtLeast(0)
        .Field("ESO", &SpawnEnemy::ESO)
        .State("levelCur", &SpawnEnemy::levelCur)
        .State("levelManager", &SpawnEnemy::levelManager)
        .State("position", &SpawnEnemy::position)
        .State("curSpawn", &SpawnEnemy::curSpawn)
        .State("randomPosition", &SpawnEnemy::randomPosition)
        .State("rate", &SpawnEnemy::rate);
}

void SpawnEnemy::OnFirstTick() { levelManager = gameObject().GetComponent<LevelManager>(); }

void SpawnEnemy::OnFrameTick() {
    LevelManager* levels = levelManager.Get();
    if (!levels) return;
    const LevelManager::EnemyNumber& en = levels->en;
    // Before any spawn of this frame; a dying enemy is still here until the frame ends.
    const bool noEnemyLeft = scene().FindWithTag("Enemy") == nullptr;
    const bool placing = curSpawn < en.curSpawnMax;

    if (rate > en.timeSpawn && placing) {
        Place(*levels);
    } else if (rate < en.timeSpawn || (placing && rate == en.timeSpawn)) {
        // While placements are due the timer also grows from exactly timeSpawn: otherwise a timer
        // that lands on the value would neither place nor grow, and the wave would stall for good.
        rate += FrameDelta();
    } else if (noEnemyLeft && !placing) {
        levels->IncreaseDifficulty();
        rate = 0;
        curSpawn = 0;
        levelCur = 0;
    }

    if (Run* gm = levels->run.Get())
        if (ew::Image* bar = gm->WaveBar()) {
            // The wave's kills out of its size; a wave of no size shows an empty bar.
            const int size = levels->en.curSpawnMax;
            bar->SetFillAmount(size > 0 ? levelCur / static_cast<float>(size) : 0.0f);
        }
}

ew::Vec3 ViewEdgePoint(int edge, float along, float outside) {
    switch (edge) {
    case 0:
        return {1 + outside, along, 0};
    case 1:
        return {0 - outside, along, 0};
    case 2:
        return {along, 0 - outside, 0};
    default:
        return {along, 1 + outside, 0};
    }
}

namespace {

// How far beyond the arena a spawn point on `edge` lies across that edge (0 inside). Only that
// coordinate counts: the one along the edge is held to the arena without bringing the enemy into view.
float BeyondArena(int edge, ew::Vec3 p) {
    const float across = edge < 2 ? p.x : p.y;
    return std::max({kArenaMin - across, across - kArenaMax, 0.0f});
}

} // namespace

void SpawnEnemy::Place(const LevelManager& levels) {
    const float r = Rng().RangeFloat(0.1f, 0.9f);
    if (ew::Camera* cam = ew::Camera::Main(scene())) {
        // Near a wall the drawn edge's point lies beyond it, and holding the enemy inside the arena
        // would bring it into view: one of the edges whose point lies inside is taken instead, at
        // random. With none (a view wider than the arena) the edge whose point lies nearest it.
        ew::Vec3 points[4];
        float beyond[4];
        int inside[4];
        int insideCount = 0, nearest = 0;
        for (int edge = 0; edge < 4; ++edge) {
            points[edge] = cam->ViewportToWorldPoint(ViewEdgePoint(edge, r, 0.04f));
            beyond[edge] = BeyondArena(edge, points[edge]);
            if (beyond[edge] == 0) inside[insideCount++] = edge;
            if (beyond[edge] < beyond[nearest]) nearest = edge;
        }
        // A value outside 0 to 3 (written by a script) is the top edge, as ViewEdgePoint reads it.
        int edge = randomPosition >= 0 && randomPosition < 4 ? randomPosition : 3;
        if (beyond[edge] > 0) edge = insideCount > 0 ? inside[Rng().RangeInt(0, insideCount)] : nearest;
        position = points[edge];
    }

    if (!ESO.empty()) {
        int row = Rng().RangeInt(0, maxSpawnCount);
        // A count beyond the table spawns its last row rather than reading past it.
        if (row >= static_cast<int>(ESO.size())) row = static_cast<int>(ESO.size()) - 1;
        world().Spawn(ESO[static_cast<size_t>(row)].ObjENM, {position.x, position.y, 0}, 0);
    }
    randomPosition = Rng().RangeInt(0, 4);
    if (curSpawn < levels.en.curSpawnMax) curSpawn += 1;
    rate = 0;
}

// ---------------------------------------------------------------- LevelManager

void LevelManager::EnemyNumber::Describe(ew::TypeInfo<EnemyNumber>& t) {
    t.Field("timeSpawn", &EnemyNumber::timeSpawn)
        .AtLeast(0)
        .Field("maxSpawn", &EnemyNumber::maxSpawn)
        .AtLeast(0)
        .Field("curSpawnMax", &EnemyNumber::curSpawnMax)
        .AtLeast(0);
}

void LevelManager::ItemNumber::Describe(ew::TypeInfo<ItemNumber>& t) {
    t.Field("itemSpawnTime", &ItemNumber::itemSpawnTime)
        .AtLeast(0)
        .Field("maxItemSpawn", &ItemNumber::maxItemSpawn)
        .AtLeast(0)
        .Field("countItemSpawn", &ItemNumber::countItemSpawn)
        .AtLeast(0);
}

void LevelManager::Describe(ew::TypeInfo<LevelManager>& t) {
    t.Field("levelEnemySpawn", &LevelManager::levelEnemySpawn)
        .AtLeast(0)
        .Field("maxCountSpawn", &LevelManager::maxCountSpawn)
        .AtLeast(0)
        .Field("en", &LevelManager::en)
        .Field("iN", &LevelManager::iN)
        .State("level", &LevelManager::level)
        .State("gameManager", &LevelManager::run)
        .Operation("IncreaseDifficulty", &LevelManager::IncreaseDifficulty);
}

void LevelManager::OnLoadStep() { run = gameObject().GetComponent<Run>(); }

void LevelManager::OnFrameTick() {
    if (Run* gm = run.Get())
        if (ew::Text* caption = gm->LevelCaption())
            caption->SetFormat(ew::N_("Level %s"), {ew::FormatInt(static_cast<long long>(level) + 1)});
    if (en.timeSpawn <= 0.8f) en.timeSpawn = 0.8f;
    if (iN.itemSpawnTime < 5) iN.itemSpawnTime = 5;
    if (iN.countItemSpawn > iN.maxItemSpawn) iN.countItemSpawn = iN.maxItemSpawn;
    if (en.curSpawnMax >= en.maxSpawn) en.curSpawnMax = en.maxSpawn;
}

void LevelManager::IncreaseDifficulty() {
    if (level < INT_MAX) level += 1;
    if (en.timeSpawn > 0.8f)
        en.timeSpawn -= 0.8f;
    else if (en.curSpawnMax < en.maxSpawn)
        en.curSpawnMax = en.curSpawnMax > INT_MAX - 3 ? INT_MAX : en.curSpawnMax + 3;
    if (iN.itemSpawnTime > 5) iN.itemSpawnTime -= 0.2f;
    if (iN.countItemSpawn < iN.maxItemSpawn) iN.countItemSpawn += 1;

    // Every threshold reached overwrites the count, so the last reached entry in table order wins.
    SpawnEnemy* spawner = gameObject().GetComponent<SpawnEnemy>();
    for (size_t i = 0; i < levelEnemySpawn.size(); ++i) {
        if (level < levelEnemySpawn[i] || i >= maxCountSpawn.size()) continue;
        const int row = maxCountSpawn[i];
        if (spawner) spawner->maxSpawnCount = row < INT_MAX ? row + 1 : INT_MAX;
    }
}

} // namespace game
