/*
 * Lists boxes by the grid cells they cover, so that a query reads only the buckets under its own
 * box. The caller's Cells record is the handle to a listing: Insert fills it, and Move and Remove
 * follow it to unlink the nodes, so it must come back as it was left. Unlinked nodes go on a free
 * chain, which Add uses up before the pool grows. A count per layer keeps the mask by which
 * queries return early.
 */
#include "physics/PairGrid.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {
// Cell coordinates stay well inside int32 whatever the box (a body flung far away, a huge wall).
constexpr float kMaxCell = 1 << 20;

// floor(v), for a finite v: the conversion rounds toward zero, so one is taken off below zero.
int32_t CellCoord(float v) {
    v = std::clamp(v, -kMaxCell, kMaxCell);
    int32_t i = static_cast<int32_t>(v);
    // -2.5 converts to -2, which is greater, so the result is -3; -2.0 stays -2.
    return i - (v < static_cast<float>(i));
}
} // namespace

PairGrid::PairGrid(float cellSize) : inv_(1.0f / cellSize), heads_(kBuckets, kNone) {}

PairGrid::Cells PairGrid::CellsOf(const b2AABB& box) const {
    Cells c;
    float lx = box.lowerBound.x * inv_, ly = box.lowerBound.y * inv_;
    float ux = box.upperBound.x * inv_, uy = box.upperBound.y * inv_;
    if (!std::isfinite(lx) || !std::isfinite(ly) || !std::isfinite(ux) || !std::isfinite(uy)) {
        c.big = true; // nowhere in particular: every query sees it
        return c;
    }
    c.x0 = CellCoord(lx);
    c.y0 = CellCoord(ly);
    c.x1 = std::max(c.x0, CellCoord(ux));
    c.y1 = std::max(c.y0, CellCoord(uy));
    // A box over 4 x 4 cells stays in the buckets, one over 17 x 1 is big. The product needs 64
    // bits, as each side can reach about two million cells.
    c.big = (static_cast<int64_t>(c.x1) - c.x0 + 1) * (static_cast<int64_t>(c.y1) - c.y0 + 1) > kBigCells;
    return c;
}

void PairGrid::Add(const Entry& e, Cells& c) {
    c.first = kNone;
    if (c.big) {
        big_.push_back(e);
        return;
    }
    for (int32_t y = c.y0; y <= c.y1; ++y)
        for (int32_t x = c.x0; x <= c.x1; ++x) {
            int32_t n = free_;
            if (n != kNone) {
                free_ = nodes_[static_cast<size_t>(n)].next;
            } else {
                n = static_cast<int32_t>(nodes_.size());
                nodes_.emplace_back();
            }
            uint32_t bucket = Bucket(x, y);
            int32_t& head = heads_[bucket];
            if (head != kNone) nodes_[static_cast<size_t>(head)].prev = n;
            // The node becomes the head of both its bucket and the box's own chain. Links are
            // indices, so they stay valid when the pool reallocates.
            nodes_[static_cast<size_t>(n)] = Node{e, head, kNone, c.first, bucket};
            head = n;
            c.first = n;
        }
}

void PairGrid::Drop(uint32_t id, const Cells& c) {
    if (c.big) {
        auto it = std::find_if(big_.begin(), big_.end(), [id](const Entry& e) { return e.id == id; });
        if (it != big_.end()) {
            *it = big_.back();
            big_.pop_back();
        }
        return;
    }
    for (int32_t n = c.first; n != kNone;) {
        Node& node = nodes_[static_cast<size_t>(n)];
        if (node.prev != kNone)
            nodes_[static_cast<size_t>(node.prev)].next = node.next;
        else
            heads_[node.bucket] = node.next;
        if (node.next != kNone) nodes_[static_cast<size_t>(node.next)].prev = node.prev;
        int32_t sibling = node.sibling;
        // `next` doubles as the free link, so the neighbours must be joined before it is
        // overwritten.
        node.next = free_;
        free_ = n;
        n = sibling;
    }
}

// The box must not be listed already: `cells` is overwritten, and its old nodes could no longer be
// found.
void PairGrid::Insert(uint32_t id, uint8_t layer, const b2AABB& box, Cells& cells) {
    if (id >= known_.size()) known_.resize(id + 1);
    known_[id].box = box;
    cells = CellsOf(box);
    cells.listed = true;
    cells.layer = layer & 15;
    if (perLayer_[cells.layer]++ == 0) layers_ = static_cast<uint16_t>(layers_ | 1u << cells.layer);
    Add(Entry{id, static_cast<uint16_t>(1u << cells.layer)}, cells);
}

void PairGrid::Move(uint32_t id, const b2AABB& box, Cells& cells) {
    known_[id].box = box;
    Cells now = CellsOf(box);
    // The stored box is already the new one here, so queries see the move even when the cells stay
    // the same.
    if (now.big == cells.big && now.x0 == cells.x0 && now.y0 == cells.y0 && now.x1 == cells.x1 &&
        now.y1 == cells.y1)
        return;
    Drop(id, cells);
    now.listed = true;
    now.layer = cells.layer;
    cells = now;
    Add(Entry{id, static_cast<uint16_t>(1u << cells.layer)}, cells);
}

void PairGrid::Remove(uint32_t id, Cells& cells) {
    if (!cells.listed) return;
    Drop(id, cells);
    if (--perLayer_[cells.layer] == 0) layers_ = static_cast<uint16_t>(layers_ & ~(1u << cells.layer));
    cells = Cells{};
}

void PairGrid::Clear() {
    std::fill(heads_.begin(), heads_.end(), kNone);
    nodes_.clear();
    free_ = kNone;
    big_.clear();
    // Query numbers start again at 1, so an old stamp of 1 would hide a box from the first query.
    for (Known& k : known_) k.seen = 0;
    query_ = 0;
    std::fill(std::begin(perLayer_), std::end(perLayer_), 0u);
    layers_ = 0;
}

} // namespace ew
