#include "Object.h"

#include "Reflection.h"
#include "Routine.h"
#include "Scene.h"
#include "World.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ew {

// The base body does no frame work: it withdraws this component's wish for the tick and marks its
// type quiet. Both flags are written before RefreshTicks, which takes no arguments and so must
// find the change in the object.
void Component::OnFrameTick() {
    wantsFrame_ = false;
    if (type_) type_->quietFrames = true;
    RefreshTicks();
}

void Component::OnPhysicsTick() {
    wantsPhysics_ = false;
    if (type_) type_->quietPhysics = true;
    RefreshTicks();
}

// ---------------------------------------------------------------- object, component and routine memory

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) // clang's way of saying it
#define EW_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(EW_ASAN)
constexpr bool kPooled = false; // AddressSanitizer sees every allocation, and misuse of a freed one
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16; // sizes are rounded up to this (the default new alignment)
constexpr std::size_t kLargestPooled = 1024;
constexpr std::size_t kObjectAlign = alignof(GameObject);

struct FreeBlock {
    FreeBlock* next;
};
// One list of freed blocks per rounded size, and one of freed objects (those are aligned to a cache
// line, which a component's block need not be). The engine runs on one thread, like the game.
std::array<FreeBlock*, kLargestPooled / kGrain + 1> gFreeBlocks{};
FreeBlock* gFreeObjects = nullptr;
size_t BucketOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

// Blocks never used before are cut one after another from slabs of 2 MB, aligned to 2 MB, which
// the kernel is asked to back with huge pages. A crowded frame reads tens of thousands of objects and
// components spread over tens of megabytes: with 4 KB pages most of those reads also miss the
// processor's table of address translations, and walk the page tables before the memory is
// even asked for. A copied template's object and components come out side by side, too.
// Slabs are kept for the whole run, as freed blocks are.
constexpr std::size_t kSlab = std::size_t{2} << 20;
char* gSlabNext = nullptr;
char* gSlabEnd = nullptr;

void* Carve(std::size_t bytes, std::size_t align) {
    auto at = [&] {
        auto p = reinterpret_cast<std::uintptr_t>(gSlabNext);
        return reinterpret_cast<char*>((p + align - 1) & ~(std::uintptr_t{align} - 1));
    };
    char* p = at();
    if (!gSlabNext || p + bytes > gSlabEnd) {
        void* slab = std::aligned_alloc(kSlab, kSlab);
        if (!slab) throw std::bad_alloc();
#ifdef __linux__
        // Only a hint: where huge pages are switched off, or none is free, the slab has small pages.
        madvise(slab, kSlab, MADV_HUGEPAGE);
#endif
        gSlabNext = static_cast<char*>(slab);
        gSlabEnd = gSlabNext + kSlab;
        p = at();
    }
    gSlabNext = p + bytes;
    return p;
}

// A block from `list`, or else a new one of `bytes` cut from a slab; and a block back on its list.
void* Take(FreeBlock*& list, std::size_t bytes, std::size_t align) {
    if (FreeBlock* b = list) {
        list = b->next;
        return b;
    }
    return Carve(bytes, align);
}
void Give(FreeBlock*& list, void* p) noexcept {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = list;
    list = b;
}
} // namespace

void* PoolAlloc(std::size_t size) {
    if (!kPooled || size > kLargestPooled) return ::operator new(size);
    size_t bucket = BucketOf(size);
    // The whole block, so that any size of the bucket can reuse it.
    return Take(gFreeBlocks[bucket], bucket * kGrain, kGrain);
}

void PoolFree(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size > kLargestPooled) return ::operator delete(p);
    Give(gFreeBlocks[BucketOf(size)], p);
}

void* Component::operator new(std::size_t size) { return PoolAlloc(size); }
void Component::operator delete(void* p, std::size_t size) noexcept { PoolFree(p, size); }

void* GameObject::operator new(std::size_t size) {
    if (!kPooled || size != sizeof(GameObject)) return ::operator new (size, std::align_val_t{kObjectAlign});
    return Take(gFreeObjects, size, kObjectAlign);
}

void GameObject::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size != sizeof(GameObject)) return ::operator delete (p, std::align_val_t{kObjectAlign});
    Give(gFreeObjects, p);
}

// ---------------------------------------------------------------- handles

ObjRef::ObjRef(const GameObject* obj) {
    if (obj) {
        scene_ = &obj->GetScene();
        id_ = obj->Id();
    }
}

GameObject* ObjRef::Get() const { return scene_ && id_.generation ? scene_->Resolve(id_) : nullptr; }
void ObjRef::Prefetch() const {
    if (scene_) scene_->PrefetchSlot(id_);
}

// ---------------------------------------------------------------- component

Scene& Component::scene() const { return owner_->GetScene(); }
World& Component::world() const { return *world_; }
Random& Component::Rng() const { return world().random; }
float Component::FrameDelta() const { return world().time.frameDelta; }
float Component::StepDelta() const { return world().time.step; }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !dead_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshTicks();
    // Counted on disabling as well as enabling; a call that changes nothing has already returned.
    if (owner_) ++owner_->GetScene().startables_;
    if (owner_ && owner_->GetScene().Live() && loaded_) owner_->GetScene().ReportActivation(this);
}

// ---------------------------------------------------------------- object

World& GameObject::GetWorld() const { return scene_->GetWorld(); }

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    if (tag_.empty()) return;
    // Stopping at the first marked ancestor relies on a rule: whatever is above a marked object is
    // marked too. Clearing a tag leaves the marks, so a mark means there may be a tag below, not
    // that there is one.
    for (GameObject* p = parent_; p && !p->taggedBelow_; p = p->parent_) p->taggedBelow_ = true;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

// Walks relative to this object, even with a leading slash, since empty parts are skipped.
// "../Gate//Lock" goes to the parent, its child Gate, then Lock. An empty path gives this object;
// a missing child, or ".." at a root, gives null.
GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..")
            at = at->parent_;
        else if (!part.empty() && part != ".")
            at = at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string p = "/" + name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name + p;
    return p;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to hold it back, so it counts as having an active one.
    scene_->PropagateActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    Touch();
}
void GameObject::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    Touch();
}
void GameObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

// A 2D placement: p_world = parent_pos + R(parent_rot) * (parent_scale ⊙ p_local), chained.
Vec2 GameObject::TransformPoint(Vec2 local) const {
    Vec2 p = local;
    // Goes from the innermost object outward. At position (10, 0), turned 180 degrees with scale
    // 2, local (1, 3) scales to (2, 6), turns to (-2, -6) and lands at (8, -6).
    for (const GameObject* o = this; o; o = o->parent_) {
        p = Rotate({p.x * o->localScale_.x, p.y * o->localScale_.y}, o->localEuler_.z) + o->localPos_.xy();
    }
    return p;
}

// Undoes TransformPoint in reverse: the recursion handles the outermost ancestor first, and each
// level removes offset, then rotation, then scale.
Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPos_.xy(), -localEuler_.z);
    // A zero scale flattens the axis and can't be inverted, so that coordinate becomes 0 instead
    // of infinity or NaN.
    float sx = localScale_.x == 0 ? 0 : 1 / localScale_.x, sy = localScale_.y == 0 ? 0 : 1 / localScale_.y;
    return {p.x * sx, p.y * sy};
}

Vec3 GameObject::Position() const {
    Vec2 p = parent_ ? parent_->TransformPoint(localPos_.xy()) : localPos_.xy();
    float z = localPos_.z;
    // Depth is a plain sum of offsets, untouched by the parents' scale or rotation; SetPosition
    // relies on this when it subtracts the parent's z.
    for (const GameObject* o = parent_; o; o = o->parent_) z += o->localPos_.z;
    return {p, z};
}

void GameObject::SetPosition(Vec3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Vec2 local = parent_->InverseTransformPoint(p.xy());
    Vec3 parentPos = parent_->Position();
    SetLocalPosition({local, p.z - parentPos.z});
}

// The sum isn't wrapped: 270 under a parent at 180 gives 450.
float GameObject::Rotation() const {
    float r = 0;
    for (const GameObject* o = this; o; o = o->parent_) r += o->localEuler_.z;
    return r;
}

void GameObject::SetRotation(float degrees) {
    float parentRot = parent_ ? parent_->Rotation() : 0;
    SetLocalEulerAngles({localEuler_.x, localEuler_.y, degrees - parentRot});
}

Vec3 GameObject::Scale() const {
    Vec3 s{1, 1, 1};
    for (const GameObject* o = this; o; o = o->parent_)
        s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

void GameObject::TranslateUp(float distance) {
    Vec3 p = Position();
    Vec2 up = UpAxis(Rotation());
    SetPosition({p.x + up.x * distance, p.y + up.y * distance, p.z});
}

void GameObject::Recycle() {
    components_.clear();
    children_.clear();
    name.clear();
    tag_.clear();
    taggedBelow_ = false;
    parent_ = nullptr;
    id_ = {};
    activeSelf_ = true;
    activeInHierarchy_ = false;
    destroyPending_ = false;
    activated_ = false;
    localPos_ = {};
    localEuler_ = {};
    localScale_ = {1, 1, 1};
    ++transformVersion_;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    return scene_->Attach(this, std::move(c));
}

} // namespace ew
