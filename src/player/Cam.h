#pragma once
// The play camera: follows the player each physics step, or shakes for a while when asked.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace game {

/// On the play scene's camera object; never switched off by the run controller.
class Cam final : public ew::Component {
public:
    /// Asks for a shake of radius `m_shakeAmount` world units for `m_shakeTimer` seconds. Accepted
    /// only while no shake runs (shakeTimer <= 0); a running shake is left exactly as it is.
    void ShakeCamera(float m_shakeAmount, float m_shakeTimer);
    static void Describe(ew::TypeInfo<Cam>& t);

    // Bombs and player hits apply the shake rule to these directly.
    float shakeAmount = 0; ///< radius of the random offset added per physics step while shaking
    float shakeTimer = 0;  ///< seconds of shake left; shaking while >= 0, following while < 0

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    ew::ObjRef target;
};

} // namespace game
