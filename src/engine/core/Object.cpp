/*
 * Implements what components and scene objects do for themselves: ticking, memory, handles, search
 * by path and placement. A placement is stored only relative to the parent; world values are
 * worked out at each call by walking the parent_ links, and the world setters convert back to
 * local values and go through the local setters. Changes of activity are handed to the scene,
 * which passes them down the tree. A block of component or routine memory is released through the
 * resource remembered with it.
 */
#include "engine/core/Object.h"

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

#include <cstddef>
#include <new>

namespace ew {

// Runs when a class has no frame tick of its own. An override must not call it: the flag sits on
// the shared type, so components of that type attached later would never join the frame loop.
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

// ---------------------------------------------------------------- component and routine memory

void ComponentDelete::operator()(Component* c) const noexcept {
    // The block starts where the whole object does, whichever base the component is.
    void* block = dynamic_cast<void*>(c);
    // The block's address had to be taken before this call, since dynamic_cast needs a living
    // object.
    c->~Component();
    memory->deallocate(block, size, align);
}

namespace {
// A routine's frame starts with where its memory came from, in a block of the default alignment.
constexpr std::size_t kFrameHeader = alignof(std::max_align_t);
} // namespace

// The caller gets the address just past the header, which is one full alignment unit long so that
// the frame behind it stays aligned. Without an owner on an object the frame comes from the global
// heap.
void* AllocateRoutineFrame(std::size_t size, const Component* owner) {
    std::pmr::memory_resource* memory =
        owner && owner->owner_ ? &owner->owner_->GetScene().Memory() : std::pmr::new_delete_resource();
    auto* block = static_cast<std::byte*>(memory->allocate(kFrameHeader + size, kFrameHeader));
    new (block) std::pmr::memory_resource*(memory);
    return block + kFrameHeader;
}

// Needs the same size as the allocation. The resource is read from the header, not from the owner,
// which may be gone by now.
void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    std::byte* block = static_cast<std::byte*>(frame) - kFrameHeader;
    std::pmr::memory_resource* memory = *reinterpret_cast<std::pmr::memory_resource**>(block);
    memory->deallocate(block, kFrameHeader + size, kFrameHeader);
}

// ---------------------------------------------------------------- handles

ObjRef::ObjRef(const GameObject* obj) {
    if (obj) {
        scene_ = &obj->GetScene();
        id_ = obj->Id();
    }
}

// Generation 0 marks an empty handle. A slot's generation moves on when its object is destroyed,
// so an old handle gives null even if the slot is in use again.
GameObject* ObjRef::Get() const { return scene_ && id_.generation ? scene_->Resolve(id_) : nullptr; }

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
    // Tells RunPendingFirstTicks that something changed; otherwise it would skip its pass and a
    // component just enabled would miss its first tick.
    if (owner_) ++owner_->GetScene().startables_;
    if (owner_ && owner_->GetScene().Live() && loaded_) owner_->GetScene().ReportActivation(this);
}

// ---------------------------------------------------------------- object

World& GameObject::GetWorld() const { return scene_->GetWorld(); }
std::pmr::memory_resource& GameObject::Memory() const { return scene_->Memory(); }

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    if (tag_.empty()) return;
    // Tag searches skip branches without this mark. The climb can stop at a marked ancestor,
    // because those above it were marked along with it.
    for (GameObject* p = parent_; p && !p->taggedBelow_; p = p->parent_) p->taggedBelow_ = true;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

// Empty parts and "." stay where they are, so an empty path gives this object. A ".." above a root
// or an unknown name gives null.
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
    // Each level scales, then turns, then shifts. With scale 2, 180 degrees and position (5, 0),
    // the point (1, 0) becomes (2, 0), then (-2, 0), then (3, 0).
    Vec2 p = local;
    for (const GameObject* o = this; o; o = o->parent_) {
        p = Rotate({p.x * o->localScale_.x, p.y * o->localScale_.y}, o->localEuler_.z) + o->localPos_.xy();
    }
    return p;
}

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
    // The outermost parent is undone first, then each level in reverse: shift, turn, scale.
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPos_.xy(), -localEuler_.z);
    // An axis scaled to zero has no inverse; it gives 0 instead of a division by zero.
    float sx = localScale_.x == 0 ? 0 : 1 / localScale_.x, sy = localScale_.y == 0 ? 0 : 1 / localScale_.y;
    return {p.x * sx, p.y * sy};
}

Vec3 GameObject::Position() const {
    // The object's own turn and scale do not move its origin, so the chain starts at the parent.
    // Depths simply add up, unscaled.
    Vec2 p = parent_ ? parent_->TransformPoint(localPos_.xy()) : localPos_.xy();
    float z = localPos_.z;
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

// Makes a destroyed object like new for reuse by the same scene, so scene_ stays. A new member
// with per-object state must be reset here too, or it leaks into the next object.
void GameObject::Recycle() {
    components_.clear();
    children_.clear();
    name.clear();
    tag_.clear();
    taggedBelow_ = false;
    layer_ = 0;
    parent_ = nullptr;
    id_ = {};
    activeSelf_ = true;
    activeInHierarchy_ = false;
    destroyPending_ = false;
    activated_ = false;
    localPos_ = {};
    localEuler_ = {};
    localScale_ = {1, 1, 1};
    // Counted on rather than reset, so that a version noted before the reuse does not match.
    ++transformVersion_;
}

Component* GameObject::AddComponent(ComponentPtr c) { return scene_->Attach(this, std::move(c)); }

} // namespace ew
