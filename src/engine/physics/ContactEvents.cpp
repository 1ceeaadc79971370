#include "physics/ContactEvents.h"

#include "engine/physics/PhysicsComponents.h"

#include <algorithm>

namespace ew {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

uint32_t Slot(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer); }

} // namespace

void Physics::ContactEvents::Begin(uint32_t a, uint32_t b) {
    const ColliderRec& ra = records_.colliders[a];
    const ColliderRec& rb = records_.colliders[b];
    uint32_t lo = std::min(a, b), hi = std::max(a, b);
    Pair p{lo, hi, records_.colliders[lo].gen, records_.colliders[hi].gen, ra.trigger || rb.trigger};
    if (!pairs_.emplace(PairKey(a, b), p).second) return;
    fresh_.push_back(p);
    if (p.trigger) overlapsDirty_ = true;
}

void Physics::ContactEvents::End(uint32_t a, uint32_t b) {
    auto it = pairs_.find(PairKey(a, b));
    if (it == pairs_.end()) return;
    if (it->second.trigger) overlapsDirty_ = true;
    pairs_.erase(it);
}

void Physics::ContactEvents::BeginContact(b2Contact* contact) {
    Begin(Slot(contact->GetFixtureA()), Slot(contact->GetFixtureB()));
}

void Physics::ContactEvents::EndContact(b2Contact* contact) {
    End(Slot(contact->GetFixtureA()), Slot(contact->GetFixtureB()));
}

void Physics::ContactEvents::Clear() {
    pairs_.clear();
    fresh_.clear();
    begun_.clear();
    overlaps_.clear();
    overlapsDirty_ = false;
}

// Delivers one event to the components of `self`'s object (and its body's object), with the other
// collider as the argument; stops as soon as either side leaves the world.
void Physics::ContactEvents::DeliverTo(Kind kind, uint32_t self, uint32_t selfGen, uint32_t other,
                                       uint32_t otherGen) {
    const ColliderRec& r = records_.colliders[self];
    GameObject* targets[2] = {r.obj, nullptr};
    if (r.body >= 0 && records_.BodyOf(r).obj != r.obj) targets[1] = records_.BodyOf(r).obj;
    for (GameObject* t : targets) {
        if (!t) continue;
        for (size_t i = 0; i < t->Components().size(); ++i) {
            // Handlers may add and remove colliders (the records move) or switch objects off.
            if (!records_.Live(self, selfGen) || !records_.Live(other, otherGen)) return;
            Component* c = t->Components()[i].get();
            bool wants = kind == Kind::TriggerContact   ? c->wantsTriggerContact_
                         : kind == Kind::TriggerOverlap ? c->wantsTriggerOverlap_
                                                        : c->wantsCollisionContact_;
            if (!wants || !c->Started() || !c->IsActiveAndEnabled()) continue;
            Collider& arg = *records_.colliders[other].comp;
            switch (kind) {
            case Kind::TriggerContact:
                c->OnTriggerContact(arg);
                break;
            case Kind::TriggerOverlap:
                c->OnTriggerOverlap(arg);
                break;
            case Kind::CollisionContact:
                c->OnCollisionContact(arg);
                break;
            }
        }
    }
}

void Physics::ContactEvents::DeliverPair(Kind kind, const Pair& p) {
    if (!records_.Live(p.lo, p.genLo) || !records_.Live(p.hi, p.genHi)) return;
    DeliverTo(kind, p.lo, p.genLo, p.hi, p.genHi);
    DeliverTo(kind, p.hi, p.genHi, p.lo, p.genLo);
}

void Physics::ContactEvents::Deliver() {
    auto keyLess = [](const Pair& a, const Pair& b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; };
    if (!fresh_.empty()) {
        // Pairs begun by handlers during delivery wait in `fresh_` for the next step; both lists
        // keep their capacity, so a step with contacts does not allocate.
        begun_.clear();
        begun_.swap(fresh_);
        std::sort(begun_.begin(), begun_.end(), keyLess);
        for (const Pair& p : begun_) {
            // A pair that began and ended within the step, or whose collider left, is skipped.
            auto it = pairs_.find(PairKey(p.lo, p.hi));
            if (it == pairs_.end() || it->second.genLo != p.genLo || it->second.genHi != p.genHi) continue;
            DeliverPair(p.trigger ? Kind::TriggerContact : Kind::CollisionContact, p);
        }
    }
    if (overlapsDirty_) {
        overlaps_.clear();
        for (const auto& [key, p] : pairs_)
            if (p.trigger) overlaps_.push_back(p);
        std::sort(overlaps_.begin(), overlaps_.end(), keyLess);
        overlapsDirty_ = false;
    }
    // Handlers may change the pairs (deactivating, spawning); `overlaps_` stays as it is until the
    // next step, and each delivery checks that both colliders are still there.
    for (size_t i = 0; i < overlaps_.size(); ++i) DeliverPair(Kind::TriggerOverlap, overlaps_[i]);
}

} // namespace ew
