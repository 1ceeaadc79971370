#include "enemies/Waves.h"

#include "engine/Format.h"
#include "engine/Render2D.h"
#include "engine/Scene.h"
#include "engine/UiComponents.h"
#include "engine/World.h"
#include "flow/GameManager.h"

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

    if (GameManager* gm = levels->gameManager.Get())
        if (ew::Image* bar = gm->playingSystem.fillLevel.Get()) {
            // The wave's kills out of its size; a wave of no size shows an empty bar.
            const int size = levels->en.curSpawnMax;
            bar->SetFillAmount(size > 0 ? levelCur / static_cast<float>(size) : 0.0f);
        }
}

void SpawnEnemy::Place(const LevelManager& levels) {
    const float r = Rng().RangeFloat(0.1f, 0.9f);
    ew::Vec3 viewport;
    switch (randomPosition) {
    case 0:
        viewport = {1.04f, r, 0};
        break;
    case 1:
        viewport = {-0.04f, r, 0};
        break;
    case 2:
        viewport = {r, -0.04f, 0};
        break;
    default:
        viewport = {r, 1.04f, 0};
        break;
    }
    if (ew::Camera* cam = ew::Camera::Main(scene())) position = cam->ViewportToWorldPoint(viewport);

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
        .State("gameManager", &LevelManager::gameManager)
        .Operation("IncreaseDifficulty", &LevelManager::IncreaseDifficulty);
}

void LevelManager::OnLoadStep() { gameManager = gameObject().GetComponent<GameManager>(); }

void LevelManager::OnFrameTick() {
    if (GameManager* gm = gameManager.Get())
        if (ew::Text* caption = gm->playingSystem.levelUI.Get())
            caption->SetText("Level " + ew::FormatInt(static_cast<long long>(level) + 1));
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
