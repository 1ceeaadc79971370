#pragma once
// A scene: the objects of one level (the menu, the play scene) in a slot map with generations, and
// the ordered lists the frame loop walks.

#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

class Camera;

/// The components of a scene in scene order, read in place: the places of destroyed ones (holes the
/// scene closes now and then) are passed over. Components added while it is walked may move the
/// list: take a copy to walk when the walk may add any.
class ComponentList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Component*;
        using difference_type = std::ptrdiff_t;
        using pointer = Component* const*;
        using reference = Component* const&;
        Iterator() = default;
        Iterator(pointer at, pointer end) : at_(at), end_(end) { Skip(); }
        reference operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        void Skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        pointer at_ = nullptr;
        pointer end_ = nullptr;
    };
    explicit ComponentList(const std::vector<Component*>& list)
        : first_(list.data()), last_(list.data() + list.size()) {}
    Iterator begin() const { return {first_, last_}; }
    Iterator end() const { return {last_, last_}; }

private:
    Component* const* first_;
    Component* const* last_;
};

class Scene {
public:
    /// `live` scenes run moments and services; the world's template store is not live.
    Scene(World* world, std::string name, bool live = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// The memory its objects, components and their routines' frames are made in: blocks by size,
    /// reused as copies come and go, all given back when the scene goes.
    std::pmr::memory_resource& Memory() { return *memory_; }
    World& GetWorld() const { return *world_; }
    bool Live() const { return live_; }

    /// A new object under `parent` (a root object when null), appended after its siblings.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Resolve(ObjectId id) const;

    const std::vector<GameObject*>& Roots() const { return roots_; }
    /// "/A/B/C" from the scene root (first match by name at each level).
    GameObject* FindPath(std::string_view path) const;
    /// Active objects carrying `tag`, in scene order. Objects destroyed this frame are still found.
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// The same into `out` (emptied first): a caller that keeps its list allocates nothing once the
    /// list has grown to the crowd's size.
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* FindWithTag(std::string_view tag) const;
    /// The first component of type T on an active object (the "live" one), in scene order.
    template <class T>
    T* FindObjectOfType() const;
    /// Every component of the scene in scene order (destroyed ones go at the end of each frame).
    ComponentList AllComponents() const { return ComponentList(components_); }
    /// Objects in the scene: every slot but the free ones.
    size_t ObjectCount() const { return slots_.size() - free_.size(); }
    /// Objects made in this scene since it was created (each spawned copy counts all of its objects).
    uint64_t ObjectsMade() const { return objectsMade_; }
    /// Cameras that have been active in this live scene and are not destroyed, in scene order (each
    /// camera adds itself when first active), so that finding the main one reads no other component.
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    void KnowCamera(Camera& camera);
    void ForgetCamera(Camera& camera);

    /// Marks `obj` and its descendants for destruction at the end of the frame.
    void Destroy(GameObject* obj);

    // ---- used by the world and the loader
    /// Runs load steps of the components of active objects not yet loaded, then reports activation.
    void Activate(GameObject* root);
    void RunPendingFirstTicks();
    void FrameTicks();
    void PhysicsTicks();
    /// Removes every object marked for destruction; returns how many objects went.
    size_t FlushDestroyed();
    /// Destroys everything (scene unload).
    void Clear();
    /// Adds `c` to `obj`; `type` saves the registry lookup when the caller knows it.
    Component* Attach(GameObject* obj, ComponentPtr c, const TypeDesc* type = nullptr);

private:
    friend class GameObject;
    friend class Component;
    // Destroys an object made in the scene's memory and gives the memory back.
    struct ObjectDelete {
        void operator()(GameObject* obj) const noexcept;
    };
    using ObjectPtr = std::unique_ptr<GameObject, ObjectDelete>;
    struct Slot {
        ObjectPtr obj;
        uint32_t generation = 1;
    };
    void PropagateActive(GameObject* obj, bool parentActive);
    void ReportActivation(Component* c);
    void MarkDestroy(GameObject* obj);
    void Release(GameObject* obj);
    void CloseHoles();

    // First, so that it goes last: everything below may hold memory from it.
    std::pmr::unsynchronized_pool_resource pool_;
    std::pmr::memory_resource* memory_;
    World* world_;
    std::string name_;
    bool live_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    // The root objects in scene order, and beside each its serial number (rising in that order).
    // The roots that went are found by their numbers and struck from both lists in one pass that
    // reads no object: asking every root whether it was doomed read a line of each of thousands of
    // objects whenever anything died.
    std::vector<GameObject*> roots_;
    std::vector<uint64_t> rootSerials_;
    uint64_t nextRootSerial_ = 0;
    // Every component in scene order. A destroyed one leaves a hole (null) at its place, and the
    // holes are closed once they make up a quarter of the list: closing them reads the whole list,
    // which thousands of spawned shots would do every frame.
    std::vector<Component*> components_;
    size_t holes_ = 0;
    std::vector<Component*> frameTicks_, physicsTicks_; // those that may tick, in scene order
    std::vector<Camera*> cameras_;
    std::vector<Component*> pendingStart_;
    // A component waiting for its first tick (its object inactive, itself disabled) can only become
    // ready through one of the changes that bump `startables_`, or be newly added (`pendingAdds_`);
    // while neither moved since a pass that started nobody, the next pass has nothing to find.
    uint64_t startables_ = 0, pendingAdds_ = 0;
    uint64_t settledStartables_ = 0, settledAdds_ = ~uint64_t{0};
    std::vector<Component*> waiting_; // RunPendingFirstTicks' working list, kept for its capacity
    std::vector<GameObject*> doomed_;
    std::vector<GameObject*> flushing_, toFree_; // FlushDestroyed's working lists
    // Freed objects kept for reuse: spawning and destroying copies is the common case.
    std::vector<ObjectPtr> spare_;
    uint64_t objectsMade_ = 0;
};

template <class T>
T* Scene::FindObjectOfType() const {
    for (Component* c : components_)
        if (c && !c->dead_ && c->gameObject().ActiveInHierarchy())
            if (auto* t = ComponentCast<T>(c)) return t;
    return nullptr;
}

} // namespace ew
