#pragma once
// Waves and difficulty: the spawner that places each wave's enemies just outside the view, and the
// level manager that raises the difficulty with every cleared wave.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <vector>

namespace game {

class GameManager;
class LevelManager;

class SpawnEnemy final : public ew::Component {
public:
    struct EnemySpawnObj {
        ew::Template ObjENM;
        static void Describe(ew::TypeInfo<EnemySpawnObj>& t);
    };
    int maxSpawnCount = 1;
    std::vector<EnemySpawnObj> ESO;
    float levelCur = 0;
    static void Describe(ew::TypeInfo<SpawnEnemy>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;

    ew::CompRef<LevelManager> levelManager;
    ew::Vec3 position;
    int curSpawn = 0;
    int randomPosition = 0;
    float rate = 0;
};

class LevelManager final : public ew::Component {
public:
    struct EnemyNumber {
        float timeSpawn = 0;
        int maxSpawn = 25;
        int curSpawnMax = 3;
        static void Describe(ew::TypeInfo<EnemyNumber>& t);
    };
    struct ItemNumber {
        float itemSpawnTime = 0;
        int maxItemSpawn = 0;
        int countItemSpawn = 0;
        static void Describe(ew::TypeInfo<ItemNumber>& t);
    };
    std::vector<int> levelEnemySpawn;
    std::vector<int> maxCountSpawn;
    EnemyNumber en;
    ItemNumber iN;
    int level = 0;
    ew::CompRef<GameManager> gameManager;

    void IncreaseDifficulty();
    static void Describe(ew::TypeInfo<LevelManager>& t);

private:
    void OnLoadStep() override;
    void OnFrameTick() override;
};

} // namespace game
