#include "physics/PhysicsWorld.h"

#include "physics/PairPass.h"

#include <cmath>

namespace ew {

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// How near (in units, beyond what it travels in a step) a dynamic fixture switches a solid
// non-dynamic body on in Box2D, and for how many steps it stays on once none is near.
constexpr float kNearMargin = 0.25f;
constexpr uint64_t kNearLingerSteps = 25;

} // namespace

Physics::PhysicsWorld::~PhysicsWorld() {
    if (world_) world_->SetContactListener(nullptr);
}

void Physics::PhysicsWorld::Reset(bool continuousPhysics, b2ContactListener& listener) {
    if (world_) world_->SetContactListener(nullptr);
    world_ = std::make_unique<b2World>(b2Vec2(0, 0));
    // A sleeping body stops updating its contacts with other sleeping ones, so bodies stay awake,
    // except a dynamic body with only triggers (a pickup at rest): it touches nothing, and its
    // triggers still meet anything awake. Each awake body is an island of its own for Box2D, timers
    // and all. A body moved by position is woken (see SyncBodies).
    world_->SetAllowSleeping(true);
    world_->SetContinuousPhysics(continuousPhysics);
    // Nothing applies forces (bodies are given impulses and velocities), so a step need not clear
    // them on every body, the thousands switched off included.
    world_->SetAutoClearForces(false);
    world_->SetContactListener(&listener);
    b2BodyDef lookout;
    lookout.enabled = false;
    lookout_ = world_->CreateBody(&lookout);
    lookForPairs_ = false;
    dynamicBodies_.clear();
    wokenBodies_.clear();
    fastestKinematic_ = 0;
}

void Physics::PhysicsWorld::AddBody(uint32_t slot, b2BodyDef& def) {
    BodyRec& b = records_.bodies[slot];
    def.enabled = b.enabled;
    b.body = world_->CreateBody(&def);
    if (!b.nonDynamic) dynamicBodies_.push_back(slot);
}

void Physics::PhysicsWorld::RemoveBody(uint32_t slot) {
    BodyRec& b = records_.bodies[slot];
    if (!b.nonDynamic)
        std::erase(dynamicBodies_, slot);
    else if (b.enabled)
        std::erase(wokenBodies_, slot);
    world_->DestroyBody(b.body); // ends its contacts through EndContact
    b.body = nullptr;
}

void Physics::PhysicsWorld::VelocitySet(uint32_t slot, Vec2 v) {
    records_.bodies[slot].hasVelocity = v.x != 0 || v.y != 0;
    float speed = std::abs(v.x) + std::abs(v.y);
    if (speed > fastestKinematic_) fastestKinematic_ = speed;
}

void Physics::PhysicsWorld::OwnNow(uint32_t slot) {
    BodyRec& b = records_.bodies[slot];
    if (!b.Own() || !b.enabled) return;
    Switch(b, false);
    std::erase(wokenBodies_, slot);
}

void Physics::PhysicsWorld::Switch(BodyRec& b, bool on) {
    if (on) {
        // Box2D's copy of the pose is not kept up to date while the body is off.
        b.body->SetTransform(b.pos, b.angle);
        // Box2D looks for its pairs at the start of the next step, so that a contact starts in the
        // very step the shapes meet, as if it had been on all along.
        b.body->SetEnabled(true);
    } else {
        b.body->SetEnabled(false); // ends its contacts through EndContact
        b.rot.Set(b.angle);
    }
    b.enabled = on;
}

bool Physics::PhysicsWorld::Touching(const BodyRec& b) {
    for (const b2ContactEdge* e = b.body->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}

void Physics::PhysicsWorld::WakeNear(float dt) {
    ++stepCount_;
    for (uint32_t d : dynamicBodies_) {
        const BodyRec& b = records_.bodies[d];
        b2Vec2 v = b.body->GetLinearVelocity();
        // Room for what it and the fastest kinematic body travel in the step, twice over.
        float margin = kNearMargin + 2 * dt * (std::abs(v.x) + std::abs(v.y) + fastestKinematic_);
        for (uint32_t c : b.colliders) {
            const ColliderRec& r = records_.colliders[c];
            if (!r.cells.listed) continue;
            b2AABB box = r.aabb;
            box.lowerBound -= b2Vec2(margin, margin);
            box.upperBound += b2Vec2(margin, margin);
            pass_.SolidsNear(box, r.mask, [&](uint32_t other) {
                const ColliderRec& o = records_.colliders[other];
                if (!r.LayersMeet(o)) return; // (the boxes: the grid's)
                BodyRec& ob = records_.BodyOf(o);
                ob.nearStep = stepCount_;
                if (ob.enabled) return;
                Switch(ob, true);
                wokenBodies_.push_back(static_cast<uint32_t>(o.body));
            });
        }
    }
    for (size_t i = 0; i < wokenBodies_.size();) {
        BodyRec& b = records_.bodies[wokenBodies_[i]];
        if (stepCount_ - b.nearStep <= kNearLingerSteps || Touching(b)) {
            ++i;
            continue;
        }
        Switch(b, false);
        wokenBodies_[i] = wokenBodies_.back();
        wokenBodies_.pop_back();
    }
}

void Physics::PhysicsWorld::Step(float dt) {
    if (lookForPairs_) {
        // Box2D looks for the pairs of moved fixtures at the start of a step only when a fixture or
        // a body came into play since the last one; otherwise at its end, a step late for a body
        // moved by hand. Switching on a body of our own, with no fixtures, has it look.
        lookout_->SetEnabled(true);
        lookout_->SetEnabled(false);
        lookForPairs_ = false;
    }
    world_->Step(dt, kVelocityIterations, kPositionIterations);
}

void Physics::PhysicsWorld::PoseSwitchedOff() {
    for (BodyRec& b : records_.bodies)
        if (b.body && !b.enabled) b.body->SetTransform(b.pos, b.angle);
}

} // namespace ew
