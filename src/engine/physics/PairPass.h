#pragma once
// The physics service's own pair pass. Box2D makes no contacts between two non-dynamic bodies, nor
// any for a body switched off in it; those trigger pairs (shots and enemies, explosions and crates)
// are found here, in a grid of boxes per kind of fixture (Reach), re-checked only for the fixtures
// that moved, appeared or changed shape since the last step. A moved fixture looks only in the
// grids of the kinds it can pair with, at the layers it touches: a crowd of solid chasers costs
// another chaser nothing, and shots never meet shots.
//
// The solid colliders on static bodies (the scenery) are listed once more in a grid of their own,
// which answers the two questions the game asks of the scenery.

#include "physics/PairGrid.h"
#include "physics/PhysicsRecords.h"

#include "engine/physics/Physics.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ew {

class Physics::PairPass {
public:
    PairPass(PhysicsRecords& records, ContactEvents& events) : records_(records), events_(events) {}

    /// Lists the collider in record slot `slot`, on its body, in the grid of its kind (and the
    /// scenery's); its pairs are found at the next pass.
    void Add(uint32_t slot);
    /// Takes it out of the grids and the next pass, ending the pairs the pass found for it.
    void Drop(uint32_t slot);
    /// Its body moved or it changed shape: its box follows, and its pairs are checked again.
    void Moved(uint32_t slot);
    /// Finds the pairs of every collider added or moved since the last pass, and ends those that
    /// no longer overlap (through the contact events).
    void FindPairs();
    void Clear();

    /// Calls `f(slot)` for each solid or shared fixture (those on non-dynamic bodies with a solid
    /// collider) whose box meets `box`, on a layer in `layers`.
    template <class F>
    void SolidsNear(const b2AABB& box, uint16_t layers, F&& f) {
        Grid(Reach::Solid).Query(box, layers, f);
        Grid(Reach::Shared).Query(box, layers, f);
    }

    /// Physics::ClearOfStatic and Physics::FirstStaticOnSegment.
    Vec2 ClearOfStatic(Vec2 center, float radius);
    GameObject* FirstStaticOnSegment(Vec2 from, Vec2 to);

private:
    PairGrid& Grid(Reach r) { return grids_[static_cast<size_t>(r)]; }
    void Mark(uint32_t slot);
    /// Adds `other` to `found` when its fixture overlaps `slot`'s and their layers touch.
    void Test(uint32_t slot, uint32_t other, std::vector<uint32_t>& found) const;
    void EndPair(uint32_t a, uint32_t b);

    PhysicsRecords& records_;
    ContactEvents& events_;
    // The grids share one cell size, so the cells a fixture is listed by in its own grid serve its
    // queries in the others.
    std::array<PairGrid, kReaches> grids_;
    // The scenery: among the solids few, and a crowd of kinematic enemies would otherwise fill every
    // cell asked. Cells of eight units: a wall lies in a few of them, and a line of sight across the
    // view in two or three, where in cells of two it would be a query wider than the table.
    PairGrid scenery_{8.0f};
    std::vector<uint32_t> marked_; // colliders to check at the next pass
    // Working lists of the pass, kept so a step does not allocate once they have grown.
    std::vector<uint32_t> checking_, found_, partners_;
};

} // namespace ew
