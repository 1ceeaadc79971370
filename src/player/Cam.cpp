#include "player/Cam.h"

#include "data/PlayerSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace game {

void Cam::Describe(ew::TypeInfo<Cam>& t) {
    t.State("target", &Cam::target)
        .State("shakeAmount", &Cam::shakeAmount)
        .Range(0, ew::limits::kMaxSize)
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
        // The player's screen-shake setting scales them; switched off, the shake runs its time
        // unseen and the camera keeps following. The random point is drawn either way, so the
        // setting changes nothing else in a run.
        ew::Vec2 r = Rng().InsideUnitCircle();
        float strength = Scale(PrefsOf(world()).values.screenShake);
        shakeTimer -= StepDelta();
        if (strength > 0) {
            float k = shakeAmount * strength;
            self.SetPosition({p.x + r.x * k, p.y + r.y * k, p.z});
            return;
        }
    }
    if (ew::GameObject* t = target.Get()) {
        ew::Vec3 goal = t->Position();
        goal.z = p.z;
        if (!(goal == p)) self.SetPosition(goal);
    }
}

} // namespace game
