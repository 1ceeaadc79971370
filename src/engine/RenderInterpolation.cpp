#include "RenderInterpolation.h"

#include "Render2D.h"
#include "Scene.h"

#include <cmath>

namespace ew {

namespace {

bool IsDrawnOrViewing(const GameObject& obj) {
    for (const auto& c : obj.Components())
        if (dynamic_cast<const SpriteRenderer*>(c.get()) || dynamic_cast<const Camera*>(c.get())) return true;
    return false;
}

float LerpAngle(float a, float b, float t) {
    // The short way round, so 350 -> 10 turns through 0 and not back through 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return a + d * t;
}

} // namespace

void RenderInterpolation::Clear() {
    entries_.clear();
    scene_ = nullptr;
}

void RenderInterpolation::Record(const Scene& scene) {
    if (&scene != scene_) {
        entries_.clear();
        scene_ = &scene;
    }
    ++stamp_;
    for (const GameObject* root : scene.Roots())
        if (root->ActiveInHierarchy()) RecordTree(*root);
    // Objects gone or switched off since the last step lose their record.
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.stamp != stamp_; });
}

void RenderInterpolation::RecordTree(const GameObject& obj) {
    if (IsDrawnOrViewing(obj)) {
        Pose now{obj.Position(), obj.Rotation()};
        auto [it, fresh] = entries_.try_emplace(obj.Id().Packed());
        Entry& e = it->second;
        // A new object, or one that missed a step, starts without a past to blend from.
        e.previous = (fresh || e.stamp + 1 != stamp_) ? now : e.current;
        e.current = now;
        e.stamp = stamp_;
    }
    for (const GameObject* child : obj.Children())
        if (child->ActiveSelf()) RecordTree(*child);
}

Pose RenderInterpolation::Sample(const GameObject& obj, float alpha) const {
    Pose now{obj.Position(), obj.Rotation()};
    if (&obj.GetScene() != scene_) return now;
    auto it = entries_.find(obj.Id().Packed());
    if (it == entries_.end() || it->second.stamp != stamp_) return now;
    const Entry& e = it->second;
    if (!(e.current.position == now.position) || e.current.rotation != now.rotation) return now;
    float t = std::clamp(alpha, 0.0f, 1.0f);
    Vec3 a = e.previous.position, b = e.current.position;
    return {a + (b - a) * t, LerpAngle(e.previous.rotation, e.current.rotation, t)};
}

Pose RenderInterpolation::Track(const GameObject& obj, float alpha) {
    Pose pose = Sample(obj, alpha);
    if (&obj.GetScene() != scene_) {
        entries_.clear();
        scene_ = &obj.GetScene();
    }
    Pose now{obj.Position(), obj.Rotation()};
    auto [it, fresh] = entries_.try_emplace(obj.Id().Packed());
    Entry& e = it->second;
    // Moved since the last step by other means: the next step blends from where it is now.
    if (fresh || e.stamp != stamp_ || !(e.current.position == now.position) ||
        e.current.rotation != now.rotation)
        e = {now, now, stamp_};
    return pose;
}

} // namespace ew
