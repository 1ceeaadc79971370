// The physics step and its body syncing: objects moved by the game move their bodies before the
// step, bodies moved by the step move their objects after it (Physics.h has the whole order).

#include "core/Prefetch.h"
#include "physics/PhysicsImpl.h"

#include "engine/physics/PhysicsComponents.h"

namespace ew {

namespace {
constexpr const char* kBeyondTheBounds =
    "it went beyond the world's bounds; the body is stopped where it was";
} // namespace

void Physics::Impl::Step(float dt) {
    SyncBodies();
    box2d.WakeNear(dt);
    pass.FindPairs();
    box2d.Step(dt);
    WriteBack(dt);
    events.Deliver();
}

void Physics::Impl::ProxiesMoved(BodyRec& b) {
    for (uint32_t c : b.colliders) pass.Moved(c);
}

void Physics::Impl::SyncBodies() {
    if (!orphans.empty()) {
        orphanScratch.swap(orphans);
        for (uint32_t slot : orphanScratch)
            if (records.colliders[slot].comp && records.colliders[slot].body < 0) AttachToItsBody(slot);
        orphanScratch.clear();
    }

    // Objects and collider lists lie scattered on the heap. Each object's pose is asked for some
    // bodies ahead; half as far ahead, once it has come, the collider list of a body that moved.
    constexpr size_t kPosesAhead = 8, kListsAhead = kPosesAhead / 2;
    std::vector<BodyRec>& bodies = records.bodies;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i + kPosesAhead < bodies.size() && bodies[i + kPosesAhead].body)
            PrefetchPose(bodies[i + kPosesAhead].obj);
        if (i + kListsAhead < bodies.size()) {
            const BodyRec& ahead = bodies[i + kListsAhead];
            if (ahead.body && ahead.obj->TransformVersion() != ahead.version)
                __builtin_prefetch(ahead.colliders.data());
        }
        BodyRec& b = bodies[i];
        if (!b.body) continue;
        uint32_t v = b.obj->TransformVersion();
        if (v == b.version) continue;
        b.version = v;
        Vec3 p = b.obj->Position();
        b2Vec2 pos(p.x, p.y);
        float angle = b.obj->Rotation() * kRadPerDeg;
        if (pos.x != b.pos.x || pos.y != b.pos.y || angle != b.angle) {
            if (!PoseWithin(pos, angle)) {
                Unsound(b, kBeyondTheBounds);
                Hold(b);
                continue;
            }
            if (b.enabled) {
                b.body->SetTransform(pos, angle);
                if (!b.nonDynamic) b.body->SetAwake(true);
                box2d.MovedByHand();
            } else if (angle != b.angle) {
                b.rot.Set(angle);
            }
            b.pos = pos;
            b.angle = angle;
            ProxiesMoved(b);
        }
        // A changed scale reshapes the colliders on the body's own object. Their shapes follow
        // nothing else of the object (a collider's own settings change through ShapeChanged), so a
        // body that only moved does not read its colliders.
        if (b.colliders.empty()) continue;
        const Vec2 scale = b.obj->Scale().xy();
        for (size_t k = 0; k < b.colliders.size(); ++k) {
            uint32_t c = b.colliders[k];
            if (records.colliders[c].obj == b.obj && records.colliders[c].scale != scale)
                RefreshShape(c, false);
        }
    }
    // Colliders on children follow their object's pose relative to the body.
    for (size_t i = 0; i < childColliders.size(); ++i) {
        const ColliderRec& r = records.colliders[childColliders[i]];
        if (r.shapeVersion != r.obj->TransformVersion()) RefreshShape(childColliders[i], false);
    }
}

void Physics::Impl::WriteBack(float dt) {
    for (BodyRec& b : records.bodies) {
        if (!b.body || b.isStatic) continue;
        b2Vec2 pos;
        float angle;
        if (b.enabled) {
            pos = b.body->GetPosition();
            angle = b.body->GetAngle();
        } else {
            // Box2D does not move a body switched off in it: a kinematic one's velocity is ours (a
            // linear one: nothing gives a kinematic body a turn rate).
            if (!b.hasVelocity) continue;
            pos = b.pos + dt * b.body->GetLinearVelocity();
            angle = b.angle;
        }
        if (pos.x == b.pos.x && pos.y == b.pos.y && angle == b.angle) continue;
        if (!PoseWithin(pos, angle)) {
            Unsound(b, kBeyondTheBounds);
            Hold(b);
            continue;
        }
        GameObject* obj = b.obj;
        obj->SetPosition({pos.x, pos.y, obj->Position().z});
        if (angle != b.angle) obj->SetRotation(angle * kDegPerRad); // only a body switched on turns
        b.pos = pos;
        b.angle = angle;
        b.version = obj->TransformVersion();
        ProxiesMoved(b);
    }
}

} // namespace ew
