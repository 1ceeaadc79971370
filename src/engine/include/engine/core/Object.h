#pragma once
// Scene objects, their components and the weak handles that point at them.
//
// A scene owns its objects; an object owns its components. Anything kept past one call is a handle
// (ObjRef, CompRef): it reads as absent once its object has been destroyed, never as a dangling pointer.

#include "engine/core/Math.h"
#include "engine/core/MemoryResource.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ew {

/// The processor's cache line, in bytes: what one memory read brings in.
inline constexpr std::size_t kCacheLine = 64;

class Scene;
class World;
class GameObject;
class Component;
class Collider;
class Random;
class LoadContext;
struct TypeDesc;

/// Index + generation of an object slot in its scene. Generation 0 is "no object".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
    /// One 64-bit value (Box2D's user data holds this, never a pointer).
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    static ObjectId Unpack(uint64_t v) { return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}; }
};

/// Weak handle to a scene object.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(const GameObject* obj); // NOLINT: a live object converts to its handle
    /// The object, or nullptr once it has been destroyed (or for an empty handle).
    GameObject* Get() const;
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Empty() const { return id_.generation == 0; }
    ObjectId Id() const { return id_; }
    Scene* GetScene() const { return scene_; }
    friend bool operator==(const ObjRef& a, const ObjRef& b) {
        return a.scene_ == b.scene_ && a.id_ == b.id_;
    }

private:
    Scene* scene_ = nullptr;
    ObjectId id_;
};

/// Weak handle to a component: absent once the component's object is destroyed.
template <class T>
class CompRef {
public:
    CompRef() = default;
    CompRef(T* c); // NOLINT: a live component converts to its handle
    T* Get() const { return obj_.Get() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    const ObjRef& Object() const { return obj_; }
    friend bool operator==(const CompRef& a, const CompRef& b) {
        return a.obj_ == b.obj_ && a.ptr_ == b.ptr_;
    }

private:
    ObjRef obj_;
    T* ptr_ = nullptr;
};

/// Destroys a component made by MakeComponent and gives its memory back to where it came from.
struct ComponentDelete {
    std::pmr::memory_resource* memory = nullptr;
    uint32_t size = 0, align = 0;
    void operator()(Component* c) const noexcept;
};
/// A component and its memory: each one is made in its scene's memory (Scene::Memory).
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

/// A new T made in `memory`, which gets it back when the component goes.
template <class T, class... Args>
ComponentPtr MakeComponent(std::pmr::memory_resource& memory, Args&&... args);

/// A behaviour attached to one object. Override only the moments you need; the engine calls them:
/// - OnLoadStep: once, when the object first becomes active (scene load, spawn, later activation).
/// - OnFirstTick: once, before the first frame or physics tick, when enabled on an active object.
/// - OnFrameTick: every frame (delta: world().FrameDelta()).
/// - OnPhysicsTick: every fixed physics step (delta: world().StepDelta()).
/// - OnTriggerContact / OnTriggerOverlap / OnCollisionContact: after a physics step, see Physics.h.
/// - OnQuit: once, when the application closes (World::Close), on started components of active
///   objects, before anything is torn down.
/// - OnSuspend: when the application may end without another word (World::Suspend: a browser's page
///   hidden or closed), on the same components; it may also come back and play on.
/// Disabled components get no ticks and no events but can still be called.
class Component {
public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;
    World& world() const;
    const TypeDesc* Type() const { return type_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }

protected:
    // Conveniences for game code; each forwards to the world or scene.
    Random& Rng() const;
    float FrameDelta() const;
    float StepDelta() const;

private:
    friend class Scene;
    friend class World;
    friend class Physics;
    friend class AudioSystem;
    friend GameObject* CloneTree(const GameObject& proto, Scene& scene, GameObject* parent);
    friend GameObject* BuildObject(const nlohmann::json& entry, Scene& scene, GameObject* parent,
                                   LoadContext& ctx);
    friend void* AllocateRoutineFrame(std::size_t size, const Component* owner);

    virtual void OnLoadStep() {}
    virtual void OnFirstTick() {}
    // The default tick implementations switch themselves off, and the type with them, so the loops
    // skip types that never tick.
    virtual void OnFrameTick();
    virtual void OnPhysicsTick();
    // Likewise the default event handlers: physics stops calling a type that does not listen.
    virtual void OnTriggerContact(Collider&) { wantsTriggerContact_ = false; }
    virtual void OnTriggerOverlap(Collider&) { wantsTriggerOverlap_ = false; }
    virtual void OnCollisionContact(Collider&) { wantsCollisionContact_ = false; }
    virtual void OnQuit() {}
    virtual void OnSuspend() {}

    /// Engine services (bodies, sources): the object became active (true) or inactive (false) in a
    /// live scene, or the component's enabled flag changed while active.
    virtual void OnActivation(bool /*active*/) {}
    /// Engine services: called once just before the component is destroyed in a live scene.
    virtual void OnRemoved() {}

    GameObject* owner_ = nullptr;
    const TypeDesc* type_ = nullptr;
    bool enabled_ = true;
    bool loaded_ = false;
    bool started_ = false;
    bool wantsFrame_ = true;
    bool wantsPhysics_ = true;
    bool wantsTriggerContact_ = true;
    bool wantsTriggerOverlap_ = true;
    bool wantsCollisionContact_ = true;
    bool dead_ = false;
    bool objectActive_ = false;   // copy of the owner's active-in-hierarchy flag, for the tick loops
    bool activeSeen_ = false;     // last state reported through OnActivation
    bool knownToService_ = false; // listed by its service (sounds, listeners, cameras); never copied
    uint32_t sceneIndex_ = 0;     // its place in its scene's list of components
    World* world_ = nullptr;      // its object's world, kept here: ticks ask for it all the time
    // The tick loops test one byte each: started, enabled, on an active object, alive, and a type
    // that ticks. RefreshTicks recomputes them after any of those changes.
    bool frameReady_ = false;
    bool physicsReady_ = false;
    void RefreshTicks() {
        bool live = started_ && enabled_ && objectActive_ && !dead_;
        frameReady_ = live && wantsFrame_;
        physicsReady_ = live && wantsPhysics_;
    }
};

/// A named node of a scene: tag, active flag, transform (position, rotation angles in degrees, scale;
/// world values follow the parent chain), ordered children and components. Its `name` is a plain
/// field, declared with the other data below; its physics layer is set when it is built.
class alignas(kCacheLine) GameObject {
public:
    GameObject(const GameObject&) = delete;
    const std::string& Tag() const { return tag_; }
    /// Sets the tag (when the object is built). Its ancestors then know a tag lies below them: a
    /// search by tag skips subtrees without one (a floor of a thousand tiles, say).
    void SetTag(std::string tag);
    bool TaggedBelow() const { return taggedBelow_; }
    GameObject& operator=(const GameObject&) = delete;
    /// Physics layer (an index into the settings' layers), given by the content the object is built
    /// from; its colliders are filtered by it from when they enter the world.
    uint8_t Layer() const { return layer_; }

    Scene& GetScene() const { return *scene_; }
    World& GetWorld() const;
    ObjRef Ref() const { return ObjRef(this); }
    ObjectId Id() const { return id_; }
    bool PendingDestroy() const { return destroyPending_; }

    // ---- hierarchy
    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    GameObject* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    /// First direct child with exactly this name.
    GameObject* FindChild(std::string_view childName) const;
    /// Descendant by a path of child names separated by '/' ("Weapon/Muzzle").
    GameObject* FindPath(std::string_view path) const;
    /// "/Canvas/Screens/Play" style path from the scene root.
    std::string Path() const;

    // ---- activity
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // ---- transform (rotation angles in degrees; 2D placement turns by z)
    Vec3 LocalPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p);
    Vec3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    /// World rotation about the forward axis, in degrees.
    float Rotation() const;
    void SetRotation(float degrees);
    /// World scale as the product of the local scales up the chain.
    Vec3 Scale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    /// Moves along the object's own up axis by `distance` world units.
    void TranslateUp(float distance);
    /// Changes at every write to the transform of this object or of an ancestor (physics uses it
    /// to notice moves). Each object counts its own writes and this adds up the chain, so that moving
    /// an object writes nothing into its children.
    uint32_t TransformVersion() const {
        uint32_t v = transformVersion_;
        for (const GameObject* o = parent_; o; o = o->parent_) v += o->transformVersion_;
        return v;
    }

    // ---- components
    const std::vector<ComponentPtr>& Components() const { return components_; }
    template <class T>
    T* GetComponent() const;
    /// On this object or the nearest ancestor.
    template <class T>
    T* GetComponentInParent() const;
    /// On this object and its descendants in hierarchy order (a parent before its children, children
    /// in child order); inactive descendants are skipped unless asked for.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// The same, appended to `out` (a list kept by the caller, so nothing is allocated once it grew).
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Adds a component of a registered type (code and tests; content goes through the loader).
    template <class T>
    T* AddComponent();
    Component* AddComponent(ComponentPtr c);
    /// Room for this many components and children (copying a template knows the counts).
    void Reserve(size_t components, size_t children) {
        components_.reserve(components);
        children_.reserve(children);
    }

private:
    friend class Scene;
    friend class World;
    friend GameObject* CloneTree(const GameObject& proto, Scene& scene, GameObject* parent);
    friend GameObject* BuildObject(const nlohmann::json& entry, Scene& scene, GameObject* parent,
                                   LoadContext& ctx);
    explicit GameObject(Scene* scene) : scene_(scene) {}
    void Touch() { ++transformVersion_; }
    /// Its scene's memory, where its components are made.
    std::pmr::memory_resource& Memory() const;
    /// Back to a blank object for reuse by its scene (components destroyed, links cleared).
    void Recycle();

    // Laid out by use, a cache line each (the object is aligned to one): the first holds what
    // placing it reads (drawing, physics), the second what walking the scene reads, the third the
    // names. A busy frame reads thousands of objects scattered in memory, each line a wait.
    Scene* scene_;
    ObjectId id_;
    GameObject* parent_ = nullptr;
    Vec3 localPos_;
    Vec3 localEuler_;
    Vec3 localScale_{1, 1, 1};
    uint32_t transformVersion_ = 0;

    alignas(kCacheLine) std::vector<ComponentPtr> components_;
    std::vector<GameObject*> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool activated_ = false;   // its scene has run the load steps of this tree (see Scene::Activate)
    bool taggedBelow_ = false; // some descendant has a tag (set, never cleared: objects keep their parent)
    uint8_t layer_ = 0;
    uint64_t rootSerial_ = 0; // a root object's number in its scene's list of roots

public:
    alignas(kCacheLine) std::string name;

private:
    std::string tag_;
};
// Each line's group starts a line of its own; one that outgrew its line would push the next a line
// further and the object past three.
static_assert(sizeof(GameObject) == 3 * kCacheLine, "a group of the object's fields outgrew its cache line");

// ---------------------------------------------------------------- template definitions

/// `c` as a T, or null. A final T needs only a comparison of the exact type, much cheaper than a
/// dynamic_cast walking the class hierarchy; the frame loop asks this of every component. The
/// type records are compared by address: every component type lives in this one program (no type
/// comes from a shared library), so each has one record, and the library's own comparison would
/// compare the two type names letter by letter whenever the types differ.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_final_v<T>)
        return c && &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <class T, class... Args>
ComponentPtr MakeComponent(std::pmr::memory_resource& memory, Args&&... args) {
    static_assert(std::is_base_of_v<Component, T> && alignof(T) <= alignof(std::max_align_t));
    void* at = memory.allocate(sizeof(T), alignof(T));
    try {
        return ComponentPtr(new (at) T(std::forward<Args>(args)...), {&memory, sizeof(T), alignof(T)});
    } catch (...) {
        memory.deallocate(at, sizeof(T), alignof(T));
        throw;
    }
}

template <class T>
CompRef<T>::CompRef(T* c) : obj_(c ? ObjRef(&c->gameObject()) : ObjRef()), ptr_(c) {}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (const GameObject* child : children_)
        if (includeInactive || child->activeSelf_) child->CollectInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const GameObject* child : children_)
        if (includeInactive || child->activeSelf_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(MakeComponent<T>(Memory())));
}

} // namespace ew
