/*
 * Finds which colliders overlap and reports each change to the contact events. Add and Moved
 * refresh a collider's box in the grid of its reach and mark it; FindPairs then compares what each
 * marked collider overlaps now with the partners on its record, and ends or begins the pairs that
 * differ. Partner lists are symmetric, each side holding the other's slot, so they are edited in
 * twos. Two further queries read only the scenery grid, to push a circle out of static shapes and
 * to find the first one along a segment.
 */
#include "physics/PairPass.h"

#include "physics/ContactEvents.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace ew {

namespace {

// Rounds of ClearOfStatic: a circle wedged between two static shapes is pushed out of each in turn.
constexpr int kClearRounds = 4;

// The body is asked first, so a trigger on a dynamic body still counts as Dynamic.
Reach ReachOf(const ColliderRec& r, const BodyRec& b) {
    if (!b.nonDynamic) return Reach::Dynamic;
    if (!r.trigger) return Reach::Solid;
    return b.Own() ? Reach::Own : Reach::Shared;
}

} // namespace

void Physics::PairPass::Add(uint32_t slot) {
    ColliderRec& r = records_.colliders[slot];
    const BodyRec& b = records_.BodyOf(r);
    // Kept on the record because Moved and Drop pick the grid by it; it must not change while the
    // collider is listed.
    r.reach = ReachOf(r, b);
    r.aabb = records_.BoxOf(r);
    Grid(r.reach).Insert(slot, r.obj->Layer(), r.aabb, r.cells);
    if (r.reach == Reach::Solid && b.isStatic) scenery_.Insert(slot, r.obj->Layer(), r.aabb, r.sceneryCells);
    Mark(slot);
}

void Physics::PairPass::Drop(uint32_t slot) {
    ColliderRec& r = records_.colliders[slot];
    while (!r.partners.empty()) EndPair(slot, r.partners.back());
    Grid(r.reach).Remove(slot, r.cells);
    scenery_.Remove(slot, r.sceneryCells);
    // The slot may still stand in `marked_`; FindPairs skips it by this flag. If the slot is added
    // again before the pass it stands there twice, and the first visit clears the flag for the
    // second.
    r.moved = false;
}

void Physics::PairPass::Moved(uint32_t slot) {
    ColliderRec& r = records_.colliders[slot];
    if (!r.cells.listed) return;
    r.aabb = records_.BoxOf(r);
    Grid(r.reach).Move(slot, r.aabb, r.cells);
    if (r.sceneryCells.listed) scenery_.Move(slot, r.aabb, r.sceneryCells);
    Mark(slot);
}

void Physics::PairPass::Mark(uint32_t slot) {
    ColliderRec& r = records_.colliders[slot];
    if (r.moved) return;
    r.moved = true;
    marked_.push_back(slot);
}

void Physics::PairPass::EndPair(uint32_t a, uint32_t b) {
    std::erase(records_.colliders[a].partners, b);
    std::erase(records_.colliders[b].partners, a);
    events_.End(a, b);
}

void Physics::PairPass::Test(uint32_t slot, uint32_t other, std::vector<uint32_t>& found) const {
    if (other == slot) return;
    const ColliderRec& a = records_.colliders[slot];
    const ColliderRec& b = records_.colliders[other];
    if (a.body == b.body || !a.LayersMeet(b)) return;
    // (The grid has tested the boxes.) Tested in one order whichever side moved, so both sides
    // agree at the boundary.
    const ColliderRec& lo = slot < other ? a : b;
    const ColliderRec& hi = slot < other ? b : a;
    b2CircleShape loCircle, hiCircle;
    if (b2TestOverlap(PhysicsRecords::ShapeOf(lo, loCircle), 0, PhysicsRecords::ShapeOf(hi, hiCircle), 0,
                      PhysicsRecords::Pose(records_.BodyOf(lo)), PhysicsRecords::Pose(records_.BodyOf(hi))))
        found.push_back(other);
}

void Physics::PairPass::FindPairs() {
    // Colliders marked while this pass runs wait for the next one.
    checking_.clear();
    checking_.swap(marked_);
    for (uint32_t slot : checking_) {
        ColliderRec& r = records_.colliders[slot];
        if (!r.moved) continue;
        r.moved = false;
        if (!r.cells.listed) continue;
        found_.clear();
        uint8_t looks = kLooksAt[static_cast<int>(r.reach)];
        for (int k = 0; k < kReaches; ++k)
            if (looks & (1u << k))
                grids_[static_cast<size_t>(k)].Query(r.aabb, r.cells, r.mask,
                                                     [&](uint32_t other) { Test(slot, other, found_); });
        // Ending a pair edits both partner lists, so the pass reads a copy.
        partners_.assign(r.partners.begin(), r.partners.end());
        // With partners {4, 9} and found {9, 12}, the pair with 4 ends here, 9 is left alone and
        // 12 begins below.
        for (uint32_t p : partners_)
            if (std::find(found_.begin(), found_.end(), p) == found_.end()) EndPair(slot, p);
        for (uint32_t f : found_) {
            auto& partners = records_.colliders[slot].partners;
            // When both sides of a new pair moved, the second one checked finds the first already
            // in its list, so the pair begins once.
            if (std::find(partners.begin(), partners.end(), f) != partners.end()) continue;
            partners.push_back(f);
            records_.colliders[f].partners.push_back(slot);
            events_.Begin(slot, f);
        }
    }
}

void Physics::PairPass::Clear() {
    for (PairGrid& g : grids_) g.Clear();
    scenery_.Clear();
    marked_.clear();
}

Vec2 Physics::PairPass::ClearOfStatic(Vec2 center, float radius) {
    b2CircleShape probe;
    probe.m_radius = std::max(radius, 0.0f);
    for (int round = 0; round < kClearRounds; ++round) {
        b2AABB box;
        probe.ComputeAABB(&box, b2Transform(b2Vec2(center.x, center.y), b2Rot(0)), 0);
        bool pushed = false;
        scenery_.Query(box, 0xFFFF, [&](uint32_t id) {
            const ColliderRec& r = records_.colliders[id];
            if (r.obj->PendingDestroy()) return;
            const b2Transform pose = PhysicsRecords::Pose(records_.BodyOf(r));
            // Built anew for each shape, since an earlier one in this round may have pushed the
            // centre. The query box stays as it was, so shapes reached only by that push are met
            // in the next round.
            const b2Transform at(b2Vec2(center.x, center.y), b2Rot(0));
            b2CircleShape scratch;
            const b2Shape* shape = PhysicsRecords::ShapeOf(r, scratch);
            b2Manifold m;
            if (r.circle)
                b2CollideCircles(&m, static_cast<const b2CircleShape*>(shape), pose, &probe, at);
            else
                b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(shape), pose, &probe, at);
            if (m.pointCount == 0) return;
            b2WorldManifold wm;
            wm.Initialize(&m, pose, shape->m_radius, at, probe.m_radius);
            // Separation is negative in an overlap. A static circle of radius 1 and a probe of
            // radius 0.5 with centres 1.2 apart give -0.3, so the probe moves 0.3 along the
            // normal, which points from the static shape to the probe because the shape is passed
            // first.
            const float depth = -wm.separations[0];
            if (depth <= 0) return;
            center = center + Vec2{wm.normal.x, wm.normal.y} * depth;
            pushed = true;
        });
        if (!pushed) break;
    }
    // After the last round the centre is returned as it stands, even if a shape still overlaps it.
    return center;
}

GameObject* Physics::PairPass::FirstStaticOnSegment(Vec2 from, Vec2 to) {
    b2RayCastInput ray;
    ray.p1.Set(from.x, from.y);
    ray.p2.Set(to.x, to.y);
    ray.maxFraction = 1;
    b2AABB box;
    box.lowerBound = b2Min(ray.p1, ray.p2);
    box.upperBound = b2Max(ray.p1, ray.p2);
    GameObject* first = nullptr;
    // Hits have fractions from 0 to 1, so the first one found beats this; on a tie the earlier one
    // stays, and with no hit the result is null.
    float nearest = 2;
    scenery_.Query(box, 0xFFFF, [&](uint32_t id) {
        const ColliderRec& r = records_.colliders[id];
        if (r.obj->PendingDestroy()) return;
        b2CircleShape scratch;
        b2RayCastOutput hit;
        if (!PhysicsRecords::ShapeOf(r, scratch)
                 ->RayCast(&hit, ray, PhysicsRecords::Pose(records_.BodyOf(r)), 0) ||
            hit.fraction >= nearest)
            return;
        nearest = hit.fraction;
        first = r.obj;
    });
    return first;
}

} // namespace ew
