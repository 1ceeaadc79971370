#pragma once
// A uniform grid of boxes for the physics service's own pair pass (PairPass.h): each box is listed
// in every cell it covers, in a fixed table of buckets that tiles the world (see Bucket). Moving a box within
// its cells costs nothing; a shot crossing into the next cell costs two short list edits, where a tree would
// take it out and put it back in. Boxes covering many cells (walls) go in a list that every query reads. A
// bucket is a chain of nodes from one shared pool, so once the pool has grown to the most boxes ever listed
// at once, listing never allocates.

#include <box2d/b2_collision.h>

#include <cstdint>
#include <vector>

namespace ew {

class PairGrid {
public:
    /// Where a box is listed; kept by the caller with its box.
    struct Cells {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        int32_t first = -1; // the box's first node; the rest follow through Node::sibling
        bool big = false;
        bool listed = false;
        uint8_t layer = 0;
    };

    /// Cells of two units by default: a chaser (up to 1.2 across) lies in one to four of them, and a
    /// shot crosses into the next cell every few steps only, while a cell still holds few boxes.
    explicit PairGrid(float cellSize = 2.0f);

    /// Lists box `id` (on layer `layer`, 0..15) by `box`.
    void Insert(uint32_t id, uint8_t layer, const b2AABB& box, Cells& cells);
    /// `id` now has `box` (on the layer it was listed with).
    void Move(uint32_t id, const b2AABB& box, Cells& cells);
    void Remove(uint32_t id, Cells& cells);
    void Clear();

    /// Calls `f(id)` once for each listed box on a layer in `layers` (a bit per layer) that meets
    /// `box`. The grid keeps a copy of each box, so boxes that miss are passed over without reading
    /// anything of the caller's.
    template <class F>
    void Query(const b2AABB& box, uint16_t layers, F&& f) {
        if (layers & layers_) Query(box, CellsOf(box), layers, f);
    }
    /// The same, for a box whose cells are at hand (those it is listed by in a grid of the same
    /// cell size): a moved fixture looks in several grids.
    template <class F>
    void Query(const b2AABB& box, const Cells& cells, uint16_t layers, F&& f);
    /// A bit for each layer with a box listed.
    uint16_t Layers() const { return layers_; }

private:
    struct Entry {
        uint32_t id;
        uint16_t layerBit;
    };
    // Per id: its box, and the query that last reported it (read together by every query).
    struct Known {
        b2AABB box;
        uint32_t seen = 0;
    };
    // A listing of a box in one bucket: linked both ways in its bucket, so that a box leaves a
    // crowded cell without a search, and to the box's other listings.
    struct Node {
        Entry e;
        int32_t next;    // the next node of the bucket, or kNone
        int32_t prev;    // the previous one, or kNone for the bucket's first
        int32_t sibling; // the box's next listing, or kNone
        uint32_t bucket;
    };
    static constexpr int32_t kNone = -1;
    // The table is a square of 64 x 64 cells laid over the world again and again: cell (x, y) goes in
    // bucket (x mod 64, y mod 64). Neighbouring cells never share a bucket, and an arena up to 64
    // cells across has a bucket for each of its cells; only cells 64 apart meet in one.
    static constexpr int kSideLog2 = 6;
    static constexpr uint32_t kSide = 1u << kSideLog2;
    static constexpr uint32_t kBuckets = kSide * kSide;
    static constexpr int kBigCells = 16; // a box over more cells than this goes in `big_`

    Cells CellsOf(const b2AABB& box) const;
    static uint32_t Bucket(int32_t x, int32_t y) {
        uint32_t column = static_cast<uint32_t>(x) & (kSide - 1),
                 row = static_cast<uint32_t>(y) & (kSide - 1);
        return row << kSideLog2 | column;
    }
    void Add(const Entry& e, Cells& c);
    void Drop(uint32_t id, const Cells& c);
    // `id`'s box meets `box` and this query has not reported it yet.
    bool Reports(uint32_t id, const b2AABB& box) {
        Known& k = known_[id];
        if (k.seen == query_ || !b2TestOverlap(k.box, box)) return false;
        k.seen = query_;
        return true;
    }

    float inv_;
    std::vector<int32_t> heads_; // first node of each bucket
    std::vector<Node> nodes_;
    int32_t free_ = kNone; // chain of unused nodes
    std::vector<Entry> big_;
    std::vector<Known> known_;
    uint32_t query_ = 0;
    uint32_t perLayer_[16] = {}; // boxes listed on each layer
    uint16_t layers_ = 0;
};

template <class F>
void PairGrid::Query(const b2AABB& box, const Cells& c, uint16_t layers, F&& f) {
    if (!(layers & layers_)) return; // nothing here on the layers asked for
    if (++query_ == 0) {             // wrapped: forget every stamp
        for (Known& k : known_) k.seen = 0;
        query_ = 1;
    }
    for (const Entry& e : big_)
        if ((e.layerBit & layers) && Reports(e.id, box)) f(e.id);
    int64_t span = (static_cast<int64_t>(c.x1) - c.x0 + 1) * (static_cast<int64_t>(c.y1) - c.y0 + 1);
    if (c.big || span > static_cast<int64_t>(kBuckets)) {
        // A query wider than the table reads every bucket once.
        for (int32_t head : heads_)
            for (int32_t n = head; n != kNone; n = nodes_[static_cast<size_t>(n)].next) {
                const Entry& e = nodes_[static_cast<size_t>(n)].e;
                if ((e.layerBit & layers) && Reports(e.id, box)) f(e.id);
            }
        return;
    }
    for (int32_t y = c.y0; y <= c.y1; ++y)
        for (int32_t x = c.x0; x <= c.x1; ++x)
            for (int32_t n = heads_[Bucket(x, y)]; n != kNone; n = nodes_[static_cast<size_t>(n)].next) {
                const Entry& e = nodes_[static_cast<size_t>(n)].e;
                if ((e.layerBit & layers) && Reports(e.id, box)) f(e.id);
            }
}

} // namespace ew
