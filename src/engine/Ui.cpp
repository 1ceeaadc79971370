#include "Ui.h"

#include "Input.h"
#include "Scene.h"
#include "UiComponents.h"

#include <algorithm>

namespace ew {

namespace {

bool Takes(const Component* c) { return c->IsActiveAndEnabled() && c->Started(); }

// The handlers of `obj` that hear pointer events now, in component order.
std::vector<PointerHandler*> HandlersOf(const GameObject& obj) {
    std::vector<PointerHandler*> out;
    for (const auto& c : obj.Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && Takes(c.get())) out.push_back(h);
    return out;
}

Button* ButtonOf(const GameObject& obj) {
    Button* b = obj.GetComponent<Button>();
    return b && b->IsActiveAndEnabled() ? b : nullptr;
}

} // namespace

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Component* c : scene.AllComponents())
        if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->IsActiveAndEnabled())
            out.push_back(canvas);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Image* UiSystem::Raycast(const Scene& scene, Vec2 screen) const {
    std::vector<Canvas*> canvases = CanvasesInDrawOrder(scene);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        Vec2 p = (*c)->ScreenToCanvas(screen);
        std::vector<Image*> images = (*c)->gameObject().GetComponentsInChildren<Image>();
        for (auto it = images.rbegin(); it != images.rend(); ++it) {
            Image* img = *it;
            if (!img->raycastTarget || !img->IsActiveAndEnabled()) continue;
            // A nested canvas draws (and is hit) as its own entry of the list.
            if (img->gameObject().GetComponentInParent<Canvas>() != *c) continue;
            const RectTransform* rt = img->gameObject().GetComponent<RectTransform>();
            if (rt && rt->CanvasRect().Contains(p)) return img;
        }
    }
    return nullptr;
}

GameObject* UiSystem::PressTaker(const Image* image) {
    if (!image) return nullptr;
    for (GameObject* o = &image->gameObject(); o; o = o->Parent()) {
        if (ButtonOf(*o)) return o;
        for (const auto& c : o->Components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return o;
    }
    return nullptr;
}

GameObject* UiSystem::PressTarget(int pointerId) const {
    for (const Capture& c : captures_)
        if (c.pointerId == pointerId && c.target.GetScene() == scene_) return c.target.Get();
    return nullptr;
}

void UiSystem::DispatchPointer(Scene& scene, Input& input) {
    (void)world_;
    // Presses held across a scene load belonged to objects that are gone.
    if (scene_ != &scene) {
        captures_.clear();
        scene_ = &scene;
    }
    for (const PointerRecord& r : input.PointerEvents()) {
        if (r.button != 0) continue; // only the left button (and touches) work the UI
        switch (r.kind) {
        case PointerRecord::Kind::Down:
            if (Press(scene, r.pointerId, r.position)) input.ClaimPress(r.pointerId);
            break;
        case PointerRecord::Kind::Move:
            Drag(r.pointerId, r.position);
            break;
        case PointerRecord::Kind::Up:
            Release(scene, r.pointerId, r.position);
            break;
        }
    }
}

bool UiSystem::Press(Scene& scene, int pointerId, Vec2 at) {
    // A second press without a release in between (a lost release): end the first one here.
    if (PressTarget(pointerId)) Release(scene, pointerId, at);
    std::erase_if(captures_, [&](const Capture& c) { return c.pointerId == pointerId; });

    GameObject* target = PressTaker(Raycast(scene, at));
    if (!target) return false;
    captures_.push_back({pointerId, target->Ref(), at});
    PointerEvent e{at, nullptr, 0, pointerId};
    for (PointerHandler* h : HandlersOf(*target)) h->OnPointerDown(e);
    if (Button* b = ButtonOf(*target); b && b->interactable) b->pressed_ = true;
    return true;
}

void UiSystem::DispatchActions(Scene& scene, const Input& input) {
    if (!input.AnyActionPressed()) return; // most frames: no walk over the scene
    // The buttons shown when the phase begins: a click that switches screens must not let the same
    // key press reach a button of the screen it opens.
    std::vector<CompRef<Button>> shown;
    for (Component* c : scene.AllComponents())
        if (auto* b = dynamic_cast<Button*>(c);
            b && !b->action.empty() && b->interactable && b->IsActiveAndEnabled())
            shown.emplace_back(b);
    for (const CompRef<Button>& ref : shown) {
        Button* b = ref.Get();
        if (b && b->IsActiveAndEnabled() && input.ActionPressed(b->action)) b->Click();
    }
}

void UiSystem::Drag(int pointerId, Vec2 at) {
    auto it = std::find_if(captures_.begin(), captures_.end(),
                           [&](const Capture& c) { return c.pointerId == pointerId; });
    if (it == captures_.end() || it->last == at) return;
    it->last = at;
    GameObject* target = it->target.Get();
    if (!target) return;
    PointerEvent e{at, nullptr, 0, pointerId};
    for (PointerHandler* h : HandlersOf(*target)) h->OnDrag(e);
}

void UiSystem::Release(Scene& scene, int pointerId, Vec2 at) {
    auto it = std::find_if(captures_.begin(), captures_.end(),
                           [&](const Capture& c) { return c.pointerId == pointerId; });
    if (it == captures_.end()) return;
    ObjRef ref = it->target;
    captures_.erase(it); // first: a handler may press or release again
    GameObject* target = ref.Get();
    if (!target) return;
    PointerEvent e{at, nullptr, 0, pointerId};
    for (PointerHandler* h : HandlersOf(*target)) h->OnPointerUp(e);
    if (Button* b = target->GetComponent<Button>()) {
        bool wasPressed = b->pressed_;
        b->pressed_ = false;
        if (wasPressed && b->IsActiveAndEnabled() && PressTaker(Raycast(scene, at)) == target) b->Click();
    }
}

} // namespace ew
