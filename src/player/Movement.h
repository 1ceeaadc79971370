#pragma once
// Steers the player: samples the controls each frame, feeds the walk animation and the facing, and
// each physics step keeps the player in the arena and sets the body's velocity.

#include "engine/Object.h"
#include "engine/PhysicsComponents.h"
#include "engine/Reflection.h"

namespace game {

class GameManager;

class Movement final : public ew::Component {
public:
    float speed = 0;
    float maxSpeed = 0;
    ew::ObjRef m_objChar;
    static void Describe(ew::TypeInfo<Movement>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;

    ew::Rigidbody2D* rb2D = nullptr; // on this object
    float deltaX = 0;
    float deltaY = 0;
    ew::CompRef<GameManager> gameManager;
    float minClamp = -31;
    float maxClamp = 31;
};

} // namespace game
