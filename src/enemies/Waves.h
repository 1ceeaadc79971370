#pragma once
// Waves and difficulty: the spawner that places each wave's enemies just outside the view, and the
// level manager that raises the difficulty with every cleared wave.

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace game {

class Run;
class LevelManager;

/// The viewport point `outside` (a fraction of the view) beyond edge `edge` of the view (0 right,
/// 1 left, 2 bottom, any other top), at `along` (0 .. 1) along it: where the spawners place things.
ew::Vec3 ViewEdgePoint(int edge, float along, float outside);

/// Places the enemies of a wave one at a time, `en.timeSpawn` apart, each 4 % of the view outside a
/// random edge of the main camera's view (the first of a run from the right; near a wall, an edge
/// whose spawn point lies inside the arena, so that no enemy enters in view), and clears the wave
/// once `en.curSpawnMax` have been placed, `en.timeSpawn` has run since the last placement and no
/// object tagged "Enemy" is left; then LevelManager::IncreaseDifficulty. Shows the wave's kills out
/// of its size on the level bar. On the run controller's object beside LevelManager; switched with
/// the gameplay group.
class SpawnEnemy final : public ew::Component {
public:
    /// A row of the enemy table.
    struct EnemySpawnObj {
        ew::Template ObjENM; ///< an enemy template: root tagged "Enemy" with Enemy and a behaviour
        static void Describe(ew::TypeInfo<EnemySpawnObj>& t);
    };
    int maxSpawnCount = 1;          ///< rows 0 .. maxSpawnCount - 1 of ESO may spawn; raised by level
    std::vector<EnemySpawnObj> ESO; ///< the enemy table, later rows unlocked later
    float levelCur = 0;             ///< kills in the current wave (each enemy death adds 1)
    static void Describe(ew::TypeInfo<SpawnEnemy>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    void Place(const LevelManager& levels);

    ew::CompRef<LevelManager> levelManager;
    ew::Vec3 position;      ///< world point of the latest spawn
    int curSpawn = 0;       ///< enemies placed in the current wave
    int randomPosition = 0; ///< edge of the next spawn: 0 right, 1 left, 2 bottom, 3 top
    float rate = 0;         ///< seconds gathered toward the next spawn
};

/// The difficulty of a run: spawn interval, wave size, item interval and batch, the level counter
/// and the table that unlocks enemy rows by level. Each frame (on every screen, never disabled) it
/// writes the caption "Level " + (level + 1) and holds the floors and ceilings; each cleared wave
/// (IncreaseDifficulty) steps the values toward them.
class LevelManager final : public ew::Component {
public:
    struct EnemyNumber {
        float timeSpawn = 0; ///< seconds between spawns in a wave; floor 0.8
        int maxSpawn = 25;   ///< ceiling of the wave size
        int curSpawnMax = 3; ///< size of the current wave
        static void Describe(ew::TypeInfo<EnemyNumber>& t);
    };
    struct ItemNumber {
        float itemSpawnTime = 0; ///< seconds between item spawns; floor 5
        int maxItemSpawn = 0;    ///< ceiling of countItemSpawn
        int countItemSpawn = 0;  ///< items per batch
        static void Describe(ew::TypeInfo<ItemNumber>& t);
    };
    std::vector<int> levelEnemySpawn; ///< level thresholds, element i paired with maxCountSpawn[i]
    std::vector<int> maxCountSpawn;   ///< highest enemy row allowed from threshold i on
    EnemyNumber en;
    ItemNumber iN;
    int level = 0;        ///< waves cleared in this run; shown as level + 1
    ew::CompRef<Run> run; ///< the run of the controller on the same object (load step)

    /// A wave was cleared: level + 1; a shorter spawn interval or, at its floor, a wave 3 larger; a
    /// shorter item interval; one more item per batch; and the unlock table applied to SpawnEnemy.
    /// Floors and ceilings are applied by the next frame tick, not here.
    void IncreaseDifficulty();
    static void Describe(ew::TypeInfo<LevelManager>& t);

private:
    void OnLoadStep() override;
    void OnFrameTick() override;
};

} // namespace game
