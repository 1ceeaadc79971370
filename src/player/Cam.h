#pragma once
// The play camera: follows the player each physics step, or shakes for a while when asked.

#include "engine/Object.h"
#include "engine/Reflection.h"

namespace game {

class Cam final : public ew::Component {
public:
    void ShakeCamera(float m_shakeAmount, float m_shakeTimer);
    static void Describe(ew::TypeInfo<Cam>& t);

    // Bombs and player hits apply the shake rule to these directly.
    float shakeAmount = 0;
    float shakeTimer = 0;

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    ew::ObjRef target;
};

} // namespace game
