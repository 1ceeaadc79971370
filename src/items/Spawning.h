#pragma once
// Item spawning on the view's border in batches, and breakable storage crates.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/PhysicsComponents.h"
#include "engine/Reflection.h"

#include <vector>

namespace game {

class LevelManager;

class SpawnItem final : public ew::Component {
public:
    std::vector<ew::Template> ISO;
    static void Describe(ew::TypeInfo<SpawnItem>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<LevelManager> levelManager;
    int currentItemSpawn = 0;
    ew::Vec3 position;
    int randomPosition = 0;
    float rate = 0;
};

class StorageItem final : public ew::Component {
public:
    struct CoinMode {
        bool isCoin = false;
        int count = 0;
        static void Describe(ew::TypeInfo<CoinMode>& t);
    };
    std::vector<ew::Template> items;
    CoinMode cm;
    static void Describe(ew::TypeInfo<StorageItem>& t);

private:
    void OnPhysicsTick() override;
    void OnCollisionContact(ew::Collider& other) override;
    bool isTrig = false;
};

} // namespace game
