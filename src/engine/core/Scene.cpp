#include "engine/core/Scene.h"

#include "core/ListHoles.h"
#include "core/Prefetch.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <typeindex>

namespace ew {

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
} // namespace

Scene::Scene(World* world, std::string name, bool live)
    : memory_(kPooled ? static_cast<std::pmr::memory_resource*>(&pool_) : std::pmr::new_delete_resource()),
      world_(world), name_(std::move(name)), live_(live) {}

Scene::~Scene() { Clear(); }

void Scene::ObjectDelete::operator()(GameObject* obj) const noexcept {
    std::pmr::memory_resource& memory = obj->GetScene().Memory();
    obj->~GameObject();
    memory.deallocate(obj, sizeof(GameObject), alignof(GameObject));
}

GameObject* Scene::CreateObject(std::string objName, GameObject* parent) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    if (!spare_.empty()) {
        slot.obj = std::move(spare_.back());
        spare_.pop_back();
    } else {
        slot.obj.reset(new (memory_->allocate(sizeof(GameObject), alignof(GameObject))) GameObject(this));
    }
    GameObject* obj = slot.obj.get();
    obj->id_ = {index, slot.generation};
    obj->name = std::move(objName);
    obj->parent_ = parent;
    obj->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent) {
        parent->children_.push_back(obj);
    } else {
        obj->rootSerial_ = nextRootSerial_++;
        roots_.push_back(obj);
        rootSerials_.push_back(obj->rootSerial_);
    }
    ++objectsMade_;
    return obj;
}

GameObject* Scene::Resolve(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.obj.get() : nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name != first || root->destroyPending_) continue;
        if (slash == std::string_view::npos) return root;
        return root->FindPath(path.substr(slash + 1));
    }
    return nullptr;
}

namespace {
void CollectTagged(GameObject* obj, std::string_view tag, std::vector<GameObject*>& out) {
    if (!obj->ActiveInHierarchy()) return;
    if (obj->Tag() == tag) out.push_back(obj);
    if (!obj->TaggedBelow()) return;
    for (GameObject* c : obj->Children()) CollectTagged(c, tag, out);
}
} // namespace

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    FindAllWithTag(tag, out);
    return out;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (GameObject* root : roots_) CollectTagged(root, tag, out);
}

namespace {
GameObject* FirstTagged(GameObject* obj, std::string_view tag) {
    if (!obj->ActiveInHierarchy()) return nullptr;
    if (obj->Tag() == tag) return obj;
    if (!obj->TaggedBelow()) return nullptr;
    for (GameObject* c : obj->Children())
        if (GameObject* found = FirstTagged(c, tag)) return found;
    return nullptr;
}
} // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
    // The first of FindAllWithTag's order, found without building the list.
    for (GameObject* root : roots_)
        if (GameObject* found = FirstTagged(root, tag)) return found;
    return nullptr;
}

Component* Scene::Attach(GameObject* obj, ComponentPtr c, const TypeDesc* type) {
    assert(obj && &obj->GetScene() == this);
    Component* raw = c.get();
    raw->owner_ = obj;
    raw->world_ = world_;
    raw->objectActive_ = obj->activeInHierarchy_;
    raw->RefreshTicks();
    if (type) raw->type_ = type;
    if (!raw->type_) raw->type_ = world_->Types().Find(std::type_index(typeid(*raw)));
    obj->components_.push_back(std::move(c));
    raw->sceneIndex_ = static_cast<uint32_t>(components_.size());
    components_.push_back(raw);
    // A type known not to tick never joins the tick loops.
    if (!raw->type_ || !raw->type_->quietFrames) frameTicks_.push_back(raw);
    if (!raw->type_ || !raw->type_->quietPhysics) physicsTicks_.push_back(raw);
    if (live_) {
        pendingStart_.push_back(raw);
        ++pendingAdds_;
        // A component added to an object already running gets its load step at once.
        if (obj->ActiveInHierarchy() && obj->activated_) {
            raw->loaded_ = true;
            ++startables_;
            raw->OnLoadStep();
            ReportActivation(raw);
        }
    }
    return raw;
}

void Scene::ReportActivation(Component* c) {
    bool now = !c->dead_ && c->enabled_ && c->owner_->activeInHierarchy_;
    if (now == c->activeSeen_) return;
    c->activeSeen_ = now;
    c->OnActivation(now);
}

void Scene::Activate(GameObject* root) {
    if (!live_) return;
    // Load steps of the whole tree first, in hierarchy order, then activation reports, so that
    // services see every component's authored and load-step values.
    auto mark = [](auto&& self, GameObject* o) -> void {
        o->activated_ = true;
        for (GameObject* c : o->children_) self(self, c);
    };
    mark(mark, root);
    auto load = [this](auto&& self, GameObject* o) -> void {
        if (!o->activeInHierarchy_) return;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->loaded_) {
                c->loaded_ = true;
                ++startables_;
                c->OnLoadStep();
            }
        }
        for (size_t i = 0; i < o->children_.size(); ++i) self(self, o->children_[i]);
    };
    load(load, root);
    auto report = [this](auto&& self, GameObject* o) -> void {
        if (!o->activeInHierarchy_) return;
        for (size_t i = 0; i < o->components_.size(); ++i) ReportActivation(o->components_[i].get());
        for (size_t i = 0; i < o->children_.size(); ++i) self(self, o->children_[i]);
    };
    report(report, root);
}

void Scene::PropagateActive(GameObject* obj, bool parentActive) {
    bool now = parentActive && obj->activeSelf_;
    if (now == obj->activeInHierarchy_) return;
    obj->activeInHierarchy_ = now;
    ++startables_;
    for (auto& c : obj->components_) {
        c->objectActive_ = now;
        c->RefreshTicks();
    }
    if (live_ && obj->activated_) {
        for (size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            if (now && !c->loaded_) {
                c->loaded_ = true;
                ++startables_;
                c->OnLoadStep();
            }
            ReportActivation(c);
        }
    }
    for (GameObject* c : obj->children_) PropagateActive(c, now);
}

void Scene::RunPendingFirstTicks() {
    if (pendingStart_.empty()) return;
    if (pendingAdds_ == settledAdds_ && startables_ == settledStartables_) return;
    const uint64_t adds = pendingAdds_, startables = startables_;
    std::vector<Component*>& waiting = waiting_;
    waiting.clear();
    size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (c->dead_ || c->started_) continue;
        if (c->loaded_ && c->enabled_ && c->owner_->activeInHierarchy_) {
            c->started_ = true;
            c->RefreshTicks();
            c->OnFirstTick();
        } else {
            waiting.push_back(c);
        }
    }
    // Components added by the first ticks above wait for the next pass.
    waiting.insert(waiting.end(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(n),
                   pendingStart_.end());
    pendingStart_.swap(waiting);
    // What this pass saw stays true until something changes (the first ticks above may have).
    settledAdds_ = adds;
    settledStartables_ = startables;
}

// Each tick list starts as every component, in scene order; a component whose type does not tick
// switches itself off on its first call and leaves the list then, and so does every other component
// of that type, also one that has not been called (it waits on an inactive object), so the loops
// soon walk only the components that tick (a scene's floor tiles and its hidden screens never come
// up again). Components added by a tick wait for the next loop. Components lie scattered on the
// heap: each loop asks for the fields every component has (those it tests) a few components ahead,
// which hides most of the waiting.
namespace {
// How far ahead in the list: far enough that the memory has come by the time the loop gets there,
// near enough that it is still in the cache. The physics loop asks for a component's object once
// the component itself has come, to read where it points.
constexpr size_t kComponentsAhead = 8;
constexpr size_t kObjectsAhead = kComponentsAhead / 2;
} // namespace

void Scene::FrameTicks() {
    size_t n = frameTicks_.size(), kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + kComponentsAhead < n) PrefetchWhole(frameTicks_[i + kComponentsAhead]);
        Component* c = frameTicks_[i];
        // One that cannot tick now (an inactive object's, say) leaves too once its type is known
        // never to tick: hidden screens would otherwise be walked every frame.
        if (c->frameReady_)
            c->OnFrameTick();
        else if (c->type_ && c->type_->quietFrames)
            continue;
        if (c->wantsFrame_) frameTicks_[kept++] = c;
    }
    frameTicks_.erase(frameTicks_.begin() + static_cast<std::ptrdiff_t>(kept),
                      frameTicks_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Scene::PhysicsTicks() {
    size_t n = physicsTicks_.size(), kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + kComponentsAhead < n) PrefetchWhole(physicsTicks_[i + kComponentsAhead]);
        // Most steps move their object: its pose is asked for once the component has come.
        if (i + kObjectsAhead < n) PrefetchPose(physicsTicks_[i + kObjectsAhead]->owner_);
        Component* c = physicsTicks_[i];
        if (c->physicsReady_)
            c->OnPhysicsTick();
        else if (c->type_ && c->type_->quietPhysics)
            continue;
        if (c->wantsPhysics_) physicsTicks_[kept++] = c;
    }
    physicsTicks_.erase(physicsTicks_.begin() + static_cast<std::ptrdiff_t>(kept),
                        physicsTicks_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Scene::MarkDestroy(GameObject* obj) {
    obj->destroyPending_ = true;
    for (GameObject* c : obj->children_) MarkDestroy(c);
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_ || &obj->GetScene() != this) return;
    MarkDestroy(obj);
    doomed_.push_back(obj);
}

void Scene::Release(GameObject* obj) {
    for (GameObject* c : obj->children_) Release(c);
    for (auto& comp : obj->components_) {
        comp->dead_ = true;
        components_[comp->sceneIndex_] = nullptr;
        ++holes_;
        comp->RefreshTicks();
        if (live_ && comp->activeSeen_) {
            comp->activeSeen_ = false;
            comp->OnActivation(false);
        }
        if (live_ && comp->loaded_) comp->OnRemoved();
    }
}

void Scene::CloseHoles() {
    CloseListHoles(components_, &Component::sceneIndex_);
    holes_ = 0;
}

void Scene::KnowCamera(Camera& camera) {
    Component& c = camera;
    if (c.knownToService_) return;
    c.knownToService_ = true;
    // In scene order: before the first known camera that comes later in the component list.
    auto at = [this](const Component* x) { return std::find(components_.begin(), components_.end(), x); };
    auto mine = at(&c);
    auto it = std::find_if(cameras_.begin(), cameras_.end(), [&](Camera* other) { return at(other) > mine; });
    cameras_.insert(it, &camera);
}

void Scene::ForgetCamera(Camera& camera) {
    Component& c = camera;
    if (c.knownToService_) std::erase(cameras_, &camera);
}

size_t Scene::FlushDestroyed() {
    if (doomed_.empty()) return 0;
    // Both lists keep their capacity from frame to frame; objects doomed while this flush runs
    // (by components as they are removed) wait in doomed_ for the next one.
    std::vector<GameObject*>& doomed = flushing_;
    doomed.clear();
    doomed.swap(doomed_);
    size_t removed = 0, rootsGone = 0;
    std::vector<GameObject*>& toFree = toFree_;
    toFree.clear();
    for (GameObject* obj : doomed) {
        // Skip objects inside another doomed tree: their root takes them along.
        bool nested = false;
        for (GameObject* p = obj->parent_; p; p = p->parent_)
            if (p->destroyPending_) nested = true;
        if (nested) continue;
        if (obj->parent_) {
            auto& siblings = obj->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), obj), siblings.end());
        } else {
            // Roots are listed in the order of their serial numbers, so a root is found by its own.
            auto at = std::lower_bound(rootSerials_.begin(), rootSerials_.end(), obj->rootSerial_);
            roots_[static_cast<size_t>(at - rootSerials_.begin())] = nullptr;
            ++rootsGone;
        }
        Release(obj);
        toFree.push_back(obj);
    }
    if (rootsGone) {
        // One pass over the two lists, without reading the roots themselves.
        size_t kept = 0;
        for (size_t i = 0; i < roots_.size(); ++i) {
            if (!roots_[i]) continue;
            roots_[kept] = roots_[i];
            rootSerials_[kept++] = rootSerials_[i];
        }
        roots_.resize(kept);
        rootSerials_.resize(kept);
    }
    if (holes_ * 4 > components_.size()) CloseHoles();
    auto dead = [](Component* c) { return c->dead_; };
    std::erase_if(frameTicks_, dead);
    std::erase_if(physicsTicks_, dead);
    std::erase_if(pendingStart_, dead);
    auto freeTree = [&](auto&& self, GameObject* o) -> void {
        for (GameObject* c : o->children_) self(self, c);
        Slot& s = slots_[o->id_.index];
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(o->id_.index);
        ++removed;
        s.obj->Recycle();
        if (spare_.size() < 4096)
            spare_.push_back(std::move(s.obj));
        else
            s.obj.reset();
    };
    for (GameObject* o : toFree) freeTree(freeTree, o);
    return removed;
}

void Scene::Clear() {
    for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(root);
    FlushDestroyed();
}

} // namespace ew
