#pragma once
// The placement model of 2D rendering: sprite renderers and the camera. (The window and the
// drawing itself live in the renderer; everything here works headless.)

#include "Assets.h"
#include "Object.h"
#include "Reflection.h"

namespace ew {

class SpriteRenderer final : public Component {
public:
    Asset<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0; ///< higher draws on top
    static void Describe(TypeInfo<SpriteRenderer>& t);
};

/// An orthographic camera looking down the z axis. The main camera is the first active one
/// marked `main` (or the first active camera at all).
class Camera final : public Component {
public:
    float orthographicSize = 9; ///< half the view's height in world units
    Color background{0.06f, 0.07f, 0.1f, 1};
    bool main = true;
    static void Describe(TypeInfo<Camera>& t);

    static Camera* Main(const Scene& scene);
    /// Screen size in pixels (the window, or the reference resolution headless).
    Vec2 ScreenSize() const;
    float Aspect() const;
    /// Viewport (0, 0) is the bottom-left and (1, 1) the top-right of the view; z is kept.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// Screen pixels with (0, 0) at the top-left, as the pointer reports them.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
};

/// Registers SpriteRenderer and Camera.
void RegisterRender2DTypes(TypeRegistry& types);

} // namespace ew
