#include "player/Cam.h"

#include "engine/Random.h"
#include "engine/Scene.h"

namespace game {

void Cam::Describe(ew::TypeInfo<Cam>& t) {
    t.State("target", &Cam::target)
        .State("shakeAmount", &Cam::shakeAmount)
        .State("shakeTimer", &Cam::shakeTimer);
}

void Cam::ShakeCamera(float m_shakeAmount, float m_shakeTimer) {
    // A running shake is neither replaced, lengthened nor strengthened.
    if (shakeTimer > 0) return;
    shakeAmount = m_shakeAmount;
    shakeTimer = m_shakeTimer;
}

void Cam::OnFirstTick() { target = scene().FindWithTag("Player"); }

void Cam::OnPhysicsTick() {
    ew::GameObject& self = gameObject();
    ew::Vec3 p = self.Position();
    if (shakeTimer >= 0) {
        // The offsets add up from step to step; the camera does not return to a centre meanwhile.
        ew::Vec2 r = Rng().InsideUnitCircle();
        self.SetPosition({p.x + r.x * shakeAmount, p.y + r.y * shakeAmount, p.z});
        shakeTimer -= StepDelta();
        return;
    }
    if (ew::GameObject* t = target.Get()) {
        ew::Vec3 goal = t->Position();
        goal.z = p.z;
        if (!(goal == p)) self.SetPosition(goal);
    }
}

} // namespace game
