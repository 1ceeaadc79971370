#pragma once
// Steers the player: samples the controls each frame, feeds the walk animation and the facing, and
// each physics step keeps the player in the arena and sets the body's velocity.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsComponents.h"

namespace game {

class Run;

/// On the player object (tagged "Player"), beside its rigid body.
class Movement final : public ew::Component {
public:
    float speed = 0;      ///< world units per second; from the selected character's row at the first tick
    float maxSpeed = 0;   ///< the ceiling a speed pickup respects; from the data asset at the first tick
    ew::ObjRef m_objChar; ///< the character's look, mirrored (scale x -1) while the weapon aims left
    static void Describe(ew::TypeInfo<Movement>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;

    ew::Rigidbody2D* rb2D = nullptr; // on this object
    float deltaX = 0;
    float deltaY = 0;
    ew::CompRef<Run> run;
    float minClamp = -31;
    float maxClamp = 31;
};

} // namespace game
