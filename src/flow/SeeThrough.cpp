/*
 * Fades HUD elements while an enemy, an enemy bullet or an edge marker lies under them. Look runs
 * on the first frame and then every lookInterval seconds, and flags which elements are shown and
 * covered; OnFrameTick eases the alphas on each frame from the flags the last look left. Look
 * counts the shown areas in open_ and Cover counts them down, so the search can stop early.
 */
#include "flow/SeeThrough.h"

#include "enemies/EdgeMarkers.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"

#include <algorithm>

namespace game {

void SeeThrough::Describe(ew::TypeInfo<SeeThrough>& t) {
    t.Field("elements", &SeeThrough::elements)
        .Field("coveredAlpha", &SeeThrough::coveredAlpha)
        .Range(0, 1)
        .Field("fadeTime", &SeeThrough::fadeTime)
        .Range(0, 10)
        .Field("margin", &SeeThrough::margin)
        .Range(0, 10)
        .Field("lookInterval", &SeeThrough::lookInterval)
        .Range(0, 1);
}

void SeeThrough::OnFirstTick() {
    // Each area pairs with the element at the same index, so elements must not shrink or change
    // order after this. An empty reference leaves its area without a group, and Look treats it as
    // not shown.
    areas_.resize(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        ew::GameObject* e = elements[i].Get();
        if (!e) continue;
        ew::CanvasGroup* group = e->GetComponent<ew::CanvasGroup>();
        areas_[i].group = group ? group : e->AddComponent<ew::CanvasGroup>();
        areas_[i].rect = e->GetComponent<ew::RectTransform>();
    }
}

void SeeThrough::Refresh(Area& a) {
    const ew::RectTransform* rt = a.rect.Get();
    const ew::Canvas* canvas = rt->GetCanvas();
    if (!canvas) {
        a.left = a.right = a.top = a.bottom = 0;
        return;
    }
    const ew::Rect r = rt->CanvasRect();
    // Canvas y runs up and screen y down, so the top edge is r.y + r.height here but the smaller y
    // on the screen.
    const ew::Vec2 topLeft = canvas->CanvasToScreen({r.x, r.y + r.height});
    const ew::Vec2 bottomRight = canvas->CanvasToScreen({r.x + r.width, r.y});
    a.left = topLeft.x;
    a.top = topLeft.y;
    a.right = bottomRight.x;
    a.bottom = bottomRight.y;
}

bool SeeThrough::Cover(ew::Vec2 p) {
    for (Area& a : areas_) {
        // Skipping covered areas keeps open_ exact: two enemies under one button count it down
        // once. The loop goes on after a hit, since one point may lie on overlapping elements.
        if (!a.shown || a.covered || p.x < a.lo.x || p.x > a.hi.x || p.y < a.lo.y || p.y > a.hi.y) continue;
        a.covered = true;
        --open_;
    }
    return open_ == 0;
}

void SeeThrough::Look() {
    const ew::Camera* cam = ew::Camera::Main(scene());
    open_ = 0;
    for (size_t i = 0; i < areas_.size(); ++i) {
        Area& a = areas_[i];
        const ew::GameObject* e = elements[i].Get();
        a.shown = cam && e && e->ActiveInHierarchy() && a.rect.Get() && a.group.Get();
        a.covered = false;
        if (!a.shown) continue;
        Refresh(a);
        // The zero rectangle Refresh leaves without a canvas fails here and stays out of open_,
        // where it would keep the walk from ending early.
        a.shown = a.right > a.left && a.bottom > a.top;
        if (!a.shown) continue;
        // Into the world as the camera stands now: a test per object is then four comparisons.
        const ew::Vec2 lo = cam->ScreenToWorldPoint({a.left, a.bottom}).xy();
        const ew::Vec2 hi = cam->ScreenToWorldPoint({a.right, a.top}).xy();
        a.lo = {std::min(lo.x, hi.x) - margin, std::min(lo.y, hi.y) - margin};
        a.hi = {std::max(lo.x, hi.x) + margin, std::max(lo.y, hi.y) + margin};
        ++open_;
    }

    // One walk for all the elements, ending once every shown one is covered. Enemies and their
    // bullets are spawned at the top of the scene.
    bool done = open_ == 0;
    for (const ew::GameObject* o : scene().Roots()) {
        if (done) break;
        const std::string& tag = o->Tag();
        if ((tag == "Enemy" || tag == "EnemyBullet") && o->ActiveSelf()) done = Cover(o->Position().xy());
    }
    if (!done && cam) {
        if (markersOf_.Get() != &cam->gameObject()) {
            markersOf_ = ew::ObjRef(&cam->gameObject());
            markers_ = cam->gameObject().GetComponent<EdgeMarkers>();
        }
        if (const EdgeMarkers* markers = markers_.Get())
            for (const ew::ObjRef& ref : markers->Markers()) {
                const ew::GameObject* m = ref.Get();
                if (m && m->ActiveInHierarchy() && (done = Cover(m->Position().xy()))) break;
            }
    }
}

void SeeThrough::OnFrameTick() {
    const float dt = world().time.unscaledFrameDelta;
    sinceLook_ += dt;
    if (!looked_ || sinceLook_ >= lookInterval) {
        Look();
        looked_ = true;
        sinceLook_ = 0;
    }
    const float span = std::max(1.0f - coveredAlpha, 0.0f);
    // With the defaults and a frame of 0.03 s the step is 0.65 * 0.03 / 0.15 = 0.13, so five
    // frames lead from 1 to 0.35. A fadeTime of 0 gives a step of 1, which reaches the target at
    // once.
    const float step = fadeTime > 0 ? span * dt / fadeTime : 1.0f;
    for (Area& a : areas_) {
        ew::CanvasGroup* group = a.shown ? a.group.Get() : nullptr;
        if (!group) continue;
        const float target = a.covered ? coveredAlpha : 1.0f;
        group->alpha = group->alpha < target ? std::min(group->alpha + step, target)
                                             : std::max(group->alpha - step, target);
    }
}

} // namespace game
