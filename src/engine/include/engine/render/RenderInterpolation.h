#pragma once
// Smooth drawing over a fixed physics step. Objects moved by physics ticks change pose 50 times a
// second while the display may run at 60 or 144 Hz; drawing them where they are would judder.
// Instead the world records the poses of every drawn object at the end of each physics step while a
// renderer reads them (World::Poses, World::KeepPoses), and an object that has not moved since the
// last record is drawn between its last two recorded poses by the fraction of a step waiting in the
// accumulator (World::time.physicsAlpha). The picture runs at most one physics step behind the
// simulation, which itself is left untouched.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace ew {

class Scene;
class GameObject;

/// A world-space placement: position in world units, rotation about z in degrees.
struct Pose {
    Vec3 position;
    float rotation = 0;
};

class RenderInterpolation {
public:
    /// Records the world pose of every active object that carries a sprite renderer or a camera.
    /// The world runs this at the end of each physics step while a renderer keeps the record.
    void Record(const Scene& scene);
    /// Where to draw `obj` for the fraction `alpha` (0..1) of a step: between its last two recorded
    /// poses when it still stands where the last record saw it, otherwise (it was moved by a frame
    /// tick, spawned after the step, or never recorded) where it is now.
    Pose Sample(const GameObject& obj, float alpha) const;
    /// Sample, and also takes note of an object seen for the first time, or moved since the last
    /// step by other means (spawned, placed by a frame tick), as if the last step had left it there,
    /// so its next physics step blends from there. The renderer calls this.
    Pose Track(const GameObject& obj, float alpha);
    /// Asks the processor for the record of `obj` ahead of a Track call (the renderer does this a
    /// few sprites early: records are looked up in drawing order, all over the list).
    void Prefetch(const GameObject& obj) const {
        if (obj.Id().index < entries_.size()) __builtin_prefetch(&entries_[obj.Id().index]);
    }
    /// Forgets every record (a new scene, a renderer attached late).
    void Clear();
    /// Number of objects with a record.
    size_t Tracked() const;

private:
    struct Entry {
        Pose previous;
        Pose current;
        uint64_t stamp = 0;      ///< the record is current while this is the latest step's stamp
        uint32_t generation = 0; ///< of the object in the slot (a reused slot is another object)
    };
    void RecordTree(const GameObject& obj);
    /// The current record of `obj`, or null.
    const Entry* Find(const GameObject& obj) const;

    // By the object's slot index: the renderer looks up every drawn object every frame, and the
    // slots of a scene are few and dense.
    std::vector<Entry> entries_;
    const Scene* scene_ = nullptr;
    uint64_t stamp_ = 0;
};

} // namespace ew
