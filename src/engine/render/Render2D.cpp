/*
 * Describes the sprite and camera components to the type registry and does the camera's arithmetic
 * between world, viewport and screen. Viewport points run from 0 to 1 with y up, screen points are
 * in pixels with y down, and the screen conversions go through the viewport ones. Cameras report
 * themselves to their scene, and the camera to draw with is picked from that list.
 */
#include "engine/render/Render2D.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace ew {

void SpriteRenderer::Describe(TypeInfo<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Range(limits::kMinSize, limits::kMaxSize)
        .Field("minAspect", &Camera::minAspect)
        .Range(0, 100)
        .Field("background", &Camera::background)
        .Field("main", &Camera::main);
}

// Switching off does nothing here: the camera stays in the scene's list, so Main has to test each
// one.
void Camera::OnActivation(bool active) {
    if (active) scene().KnowCamera(*this);
}

void Camera::OnRemoved() { scene().ForgetCamera(*this); }

// The first active camera marked main wins, else the first active one; null when none is active.
Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* cam : scene.Cameras()) {
        if (!cam->IsActiveAndEnabled()) continue;
        if (cam->main) return cam;
        if (!first) first = cam;
    }
    return first;
}

Vec2 Camera::ScreenSize() const { return world().screenSize; }

float Camera::Aspect() const {
    Vec2 s = ScreenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::ViewHalfHeight() const {
    // A screen narrower than minAspect gets a taller view so that its width is kept: size 5,
    // minAspect 1.5 and aspect 0.75 give half height 10 and half width 7.5, as at aspect 1.5.
    float aspect = Aspect();
    return minAspect > 0 && aspect < minAspect ? orthographicSize * (minAspect / aspect) : orthographicSize;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec3 c = gameObject().Position();
    float h = ViewHalfHeight(), w = h * Aspect();
    return {c.x + (v.x * 2 - 1) * w, c.y + (v.y * 2 - 1) * h, v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    Vec3 c = gameObject().Position();
    float h = ViewHalfHeight(), w = h * Aspect();
    if (h == 0 || w == 0) return {0.5f, 0.5f, p.z}; // a view of no size sees everything at its centre
    return {((p.x - c.x) / w + 1) * 0.5f, ((p.y - c.y) / h + 1) * 0.5f, p.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 s = ScreenSize();
    // An empty screen (a minimised window) maps everything to the view's centre.
    float vx = s.x > 0 ? screen.x / s.x : 0.5f, vy = s.y > 0 ? 1 - screen.y / s.y : 0.5f;
    return ViewportToWorldPoint({vx, vy, 0});
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec2 s = ScreenSize();
    return {v.x * s.x, (1 - v.y) * s.y};
}

void RegisterRender2DTypes(TypeRegistry& types) {
    types.Add<SpriteRenderer>("SpriteRenderer");
    types.Add<Camera>("Camera");
}

} // namespace ew
