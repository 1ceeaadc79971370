#include "engine/render/RenderInterpolation.h"

#include "engine/core/Scene.h"
#include "engine/render/Render2D.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

bool IsDrawnOrViewing(const GameObject& obj) {
    for (const auto& c : obj.Components())
        if (ComponentCast<SpriteRenderer>(c.get()) || ComponentCast<Camera>(c.get())) return true;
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
    // Objects gone or switched off since the last step keep a stale stamp: no record.
    ++stamp_;
    for (const GameObject* root : scene.Roots())
        if (root->ActiveInHierarchy()) RecordTree(*root);
}

void RenderInterpolation::RecordTree(const GameObject& obj) {
    if (IsDrawnOrViewing(obj)) {
        Pose now{obj.Position(), obj.Rotation()};
        ObjectId id = obj.Id();
        if (id.index >= entries_.size()) entries_.resize(id.index + 1);
        Entry& e = entries_[id.index];
        // A new object, or one that missed a step, starts without a past to blend from.
        bool current = e.generation == id.generation && e.stamp + 1 == stamp_;
        e.previous = current ? e.current : now;
        e.current = now;
        e.stamp = stamp_;
        e.generation = id.generation;
    }
    for (const GameObject* child : obj.Children())
        if (child->ActiveSelf()) RecordTree(*child);
}

const RenderInterpolation::Entry* RenderInterpolation::Find(const GameObject& obj) const {
    if (&obj.GetScene() != scene_) return nullptr;
    ObjectId id = obj.Id();
    if (id.index >= entries_.size()) return nullptr;
    const Entry& e = entries_[id.index];
    return e.generation == id.generation && e.stamp == stamp_ ? &e : nullptr;
}

size_t RenderInterpolation::Tracked() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.generation != 0 && e.stamp == stamp_;
    return n;
}

namespace {

Pose Between(const Pose& a, const Pose& b, float alpha) {
    float t = std::clamp(alpha, 0.0f, 1.0f);
    return {a.position + (b.position - a.position) * t, LerpAngle(a.rotation, b.rotation, t)};
}

bool Same(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

} // namespace

Pose RenderInterpolation::Sample(const GameObject& obj, float alpha) const {
    Pose now{obj.Position(), obj.Rotation()};
    const Entry* e = Find(obj);
    if (!e || !Same(e->current, now)) return now;
    return Between(e->previous, e->current, alpha);
}

Pose RenderInterpolation::Track(const GameObject& obj, float alpha) {
    Pose now{obj.Position(), obj.Rotation()};
    if (const Entry* e = Find(obj); e && Same(e->current, now))
        return Between(e->previous, e->current, alpha);
    // New, or moved since the last step by other means: the next step blends from where it is now.
    if (&obj.GetScene() != scene_) {
        entries_.clear();
        scene_ = &obj.GetScene();
    }
    ObjectId id = obj.Id();
    if (id.index >= entries_.size()) entries_.resize(id.index + 1);
    entries_[id.index] = {now, now, stamp_, id.generation};
    return now;
}

} // namespace ew
