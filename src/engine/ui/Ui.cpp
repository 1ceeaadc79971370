#include "ui/Ui.h"

#include "engine/core/Scene.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"

#include <algorithm>
#include <cmath>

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

// The enabled focus group on the button's object or the nearest ancestor, or null.
FocusGroup* GroupOf(const Button& b) {
    for (GameObject* o = &b.gameObject(); o; o = o->Parent())
        if (FocusGroup* g = o->GetComponent<FocusGroup>(); g && g->Enabled()) return g;
    return nullptr;
}

// Where a button lies on the screen: its rectangle's centre and half its size in pixels, y down.
bool ScreenBox(const Button& b, Vec2& centre, Vec2& half) {
    const RectTransform* rt = b.gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!canvas) return false;
    Rect r = rt->CanvasRect();
    centre = canvas->CanvasToScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    Vec2 corner = canvas->CanvasToScreen({r.x + r.width, r.y});
    half = {std::abs(corner.x - centre.x), std::abs(corner.y - centre.y)};
    return true;
}

struct Reachable {
    Button* button;
    FocusGroup* group;
    Vec2 at;   ///< the centre on the screen
    Vec2 half; ///< half the size on the screen
};

// Reading order: rows from the top (two buttons whose heights overlap share a row), then left to
// right in a row.
bool ReadsBefore(const Reachable& a, const Reachable& b) {
    if (std::abs(a.at.y - b.at.y) >= std::min(a.half.y, b.half.y)) return a.at.y < b.at.y;
    return a.at.x < b.at.x;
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
            focus_ = {}; // the pointer leads now: no focus shown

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

void UiSystem::KnowAction(const std::string& action) {
    if (!action.empty() &&
        std::find(buttonActions_.begin(), buttonActions_.end(), action) == buttonActions_.end())
        buttonActions_.push_back(action);
}

bool UiSystem::DispatchActions(Scene& scene, const Input& input) {
    // Most frames press none of the few actions buttons name: no walk over the scene. (The mouse
    // button and the movement keys, pressed all the time in play, belong to no button.)
    if (!input.AnythingPressed() ||
        std::none_of(buttonActions_.begin(), buttonActions_.end(),
                     [&](const std::string& a) { return input.ActionPressed(a); }))
        return false;
    // The buttons shown when the phase begins: a click that switches screens must not let the same
    // key press reach a button of the screen it opens.
    std::vector<CompRef<Button>> shown;
    for (Component* c : scene.AllComponents())
        if (auto* b = dynamic_cast<Button*>(c);
            b && !b->action.empty() && b->interactable && b->IsActiveAndEnabled())
            shown.emplace_back(b);
    bool clicked = false;
    for (const CompRef<Button>& ref : shown) {
        Button* b = ref.Get();
        if (b && b->IsActiveAndEnabled() && input.ActionPressed(b->action)) {
            b->Click();
            clicked = true;
        }
    }
    return clicked;
}

void UiSystem::Know(FocusGroup& group) {
    if (std::find(groups_.begin(), groups_.end(), &group) == groups_.end()) groups_.push_back(&group);
}

void UiSystem::Forget(const FocusGroup& group) {
    std::erase(groups_, &group);
    std::erase_if(lastFocus_, [&](const auto& last) { return last.first == &group; });
}

void UiSystem::Focus(Button* button, FocusGroup* group) {
    focus_ = CompRef<Button>(button);
    focusGroup_ = CompRef<FocusGroup>(group);
    auto last =
        std::find_if(lastFocus_.begin(), lastFocus_.end(), [&](const auto& l) { return l.first == group; });
    if (last == lastFocus_.end())
        lastFocus_.emplace_back(group, focus_);
    else
        last->second = focus_;
}

void UiSystem::SceneChanging() {
    groups_.clear(); // the new scene's groups make themselves known as it activates
    captures_.clear();
    scene_ = nullptr;
    focus_ = {};
    focusGroup_ = {};
    lastFocus_.clear();
}

Button* UiSystem::Focused() const {
    Button* b = focus_.Get();
    return b && b->IsActiveAndEnabled() ? b : nullptr;
}

const FocusGroup* UiSystem::FocusedGroup() const { return Focused() ? focusGroup_.Get() : nullptr; }

void UiSystem::DispatchNavigation(const Input& input) {
    static constexpr const char* kMoves[4] = {"ui-up", "ui-down", "ui-left", "ui-right"};
    static constexpr Vec2 kWays[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}; // on the screen, y down
    // With a gamepad in the hands the focus shows as soon as a screen of buttons does: a pad has no
    // pointer to show where it is.
    const bool showAtOnce = input.LastDevice() == InputDevice::Gamepad && !Focused();
    if ((!input.AnythingPressed() && !showAtOnce) ||
        std::none_of(groups_.begin(), groups_.end(),
                     [](const FocusGroup* g) { return g->IsActiveAndEnabled(); }))
        return;
    int way = -1;
    for (int i = 0; i < 4 && way < 0; ++i)
        if (input.ActionPressed(kMoves[i])) way = i;
    const bool press = input.ActionPressed("ui-press");
    if (way < 0 && !press && !showAtOnce) return;

    std::vector<Reachable> reachable;
    for (FocusGroup* g : groups_) {
        if (!g->IsActiveAndEnabled()) continue;
        for (Button* b : g->gameObject().GetComponentsInChildren<Button>()) {
            Vec2 at, half;
            if (!b->interactable || !b->IsActiveAndEnabled() || !ScreenBox(*b, at, half)) continue;
            if (GroupOf(*b) == g) reachable.push_back({b, g, at, half}); // a group inside takes its own
        }
    }
    if (reachable.empty()) return; // nothing to reach (a screen waiting for a key): the focus stays
    Button* current = Focused();
    auto mine = std::find_if(reachable.begin(), reachable.end(),
                             [&](const Reachable& r) { return r.button == current; });
    if (mine == reachable.end()) {
        // Nothing focused that can be reached: the press shows where the focus starts, on the
        // button a shown group had last, else on the first button in scene order (a screen lists
        // its main button first) of a group it may start in.
        auto hadIt = [&](const Reachable& r) {
            return std::any_of(lastFocus_.begin(), lastFocus_.end(), [&](const auto& last) {
                return last.first == r.group && last.second.Get() == r.button;
            });
        };
        auto start = std::find_if(reachable.begin(), reachable.end(),
                                  [&](const Reachable& r) { return r.group->startsFocus && hadIt(r); });
        if (start == reachable.end())
            start = std::find_if(reachable.begin(), reachable.end(),
                                 [](const Reachable& r) { return r.group->startsFocus; });
        if (start == reachable.end()) start = reachable.begin();
        Focus(start->button, start->group);
        return;
    }
    if (way >= 0) {
        // The nearest button that way, a step across the way counting twice a step along it; left
        // and right keep to the row (a button whose height overlaps this one's), and of two as near,
        // the first in reading order.
        const Vec2 d = kWays[way];
        const bool sideways = d.y == 0;
        const Reachable* best = nullptr;
        float bestScore = 0;
        for (const Reachable& r : reachable) {
            Vec2 delta = r.at - mine->at;
            float along = delta.x * d.x + delta.y * d.y;
            if (along < 1) continue;
            if (sideways && std::abs(delta.y) >= r.half.y + mine->half.y) continue;
            float score = along + 2 * std::abs(delta.x * d.y - delta.y * d.x);
            if (!best || score < bestScore || (score == bestScore && ReadsBefore(r, *best))) {
                best = &r;
                bestScore = score;
            }
        }
        if (best) Focus(best->button, best->group);
        return;
    }
    mine->button->Click();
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
