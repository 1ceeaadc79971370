#include "flow/SeeThrough.h"

#include "enemies/EdgeMarkers.h"
#include "engine/Reflection.h"
#include "engine/Render2D.h"
#include "engine/Scene.h"
#include "engine/UiComponents.h"
#include "engine/World.h"

#include <algorithm>

namespace game {

void SeeThrough::Describe(ew::TypeInfo<SeeThrough>& t) {
    t.Field("coveredAlpha", &SeeThrough::coveredAlpha)
        .Range(0, 1)
        .Field("fadeTime", &SeeThrough::fadeTime)
        .Range(0, 10)
        .Field("margin", &SeeThrough::margin)
        .Range(0, 10);
}

void SeeThrough::OnFirstTick() {
    group_ = gameObject().GetComponent<ew::CanvasGroup>();
    if (!group_) group_ = gameObject().AddComponent<ew::CanvasGroup>();
}

bool SeeThrough::AnythingUnder() const {
    const ew::RectTransform* rt = gameObject().GetComponent<ew::RectTransform>();
    const ew::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    const ew::Camera* cam = ew::Camera::Main(scene());
    if (!canvas || !cam) return false;
    // The element's rectangle in screen pixels (y down), grown by the margin.
    const ew::Rect r = rt->CanvasRect();
    const ew::Vec2 topLeft = canvas->CanvasToScreen({r.x, r.y + r.height});
    const ew::Vec2 bottomRight = canvas->CanvasToScreen({r.x + r.width, r.y});
    const float grow = margin * cam->ScreenSize().y / (2 * cam->ViewHalfHeight());
    const float left = topLeft.x - grow, right = bottomRight.x + grow;
    const float top = topLeft.y - grow, bottom = bottomRight.y + grow;
    if (right <= left || bottom <= top) return false;
    auto under = [&](const ew::GameObject& o) {
        const ew::Vec2 p = cam->WorldToScreenPoint(o.Position());
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    };
    for (const char* tag : {"Enemy", "EnemyBullet"}) {
        scene().FindAllWithTag(tag, found_);
        for (const ew::GameObject* o : found_)
            if (under(*o)) return true;
    }
    if (const auto* markers = cam->gameObject().GetComponent<EdgeMarkers>())
        for (const ew::ObjRef& ref : markers->Markers())
            if (const ew::GameObject* m = ref.Get(); m && m->ActiveInHierarchy() && under(*m)) return true;
    return false;
}

void SeeThrough::OnFrameTick() {
    if (!group_) return;
    covered_ = AnythingUnder();
    const float target = covered_ ? coveredAlpha : 1.0f;
    const float span = std::max(1.0f - coveredAlpha, 0.0f);
    const float dt = world().time.unscaledFrameDelta;
    const float move = fadeTime > 0 ? span * dt / fadeTime : 1.0f;
    float& a = group_->alpha;
    a = a < target ? std::min(a + move, target) : std::max(a - move, target);
}

} // namespace game
