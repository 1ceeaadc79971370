#pragma once
// The placement model of 2D rendering: sprite renderers and the camera. (The window and the
// drawing itself live in the renderer; everything here works headless.)

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace ew {

/// Draws a sprite at its object's position, rotation and scale. Every field is read when the frame
/// is drawn, so a write (an animator's frame, a damage tint) shows in the next picture.
class SpriteRenderer final : public Component {
public:
    Asset<Sprite> sprite;    ///< null draws nothing
    Color color{1, 1, 1, 1}; ///< multiplies the sprite's pixels (white leaves them as drawn), alpha included
    bool flipX = false;      ///< mirrored left to right about the sprite's pivot
    bool flipY = false;      ///< mirrored top to bottom about the sprite's pivot
    int sortingOrder = 0;    ///< higher draws on top; equal orders draw in scene order
    static void Describe(TypeInfo<SpriteRenderer>& t);
};

/// An orthographic camera looking down the z axis. The main camera is the first active one
/// marked `main` (or the first active camera at all).
class Camera final : public Component {
public:
    float orthographicSize = 9; ///< half the view's height in world units
    /// The narrowest view, as width over height (0: none). On a screen narrower than this the view
    /// grows taller, so that it stays as wide as it is at this shape (a tall window sees as far
    /// across as a wide one).
    float minAspect = 0;
    Color background{0.06f, 0.07f, 0.1f, 1};
    bool main = true; ///< a candidate for Camera::Main
    static void Describe(TypeInfo<Camera>& t);

    /// The camera the game sees through: the first camera marked `main` that is enabled on an active
    /// object, in scene order, or else the first enabled camera on an active object; null if none.
    static Camera* Main(const Scene& scene);
    /// Screen size in pixels (the window's drawable size, or the reference resolution headless).
    Vec2 ScreenSize() const;
    /// Width over height of the screen (1 for an empty screen).
    float Aspect() const;
    /// Half the view's height in world units: orthographicSize, grown on a screen narrower than
    /// minAspect.
    float ViewHalfHeight() const;
    /// The view is centred on the camera object's position (its rotation is ignored): it spans
    /// 2 × ViewHalfHeight() world units up and Aspect() times that across. Viewport (0, 0) is its
    /// bottom-left and (1, 1) its top-right corner; points outside the view map outside 0..1. z is
    /// carried through unchanged both ways. Read at the moment of the call.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// Screen pixels with (0, 0) at the top-left and y growing downward, as the pointer reports
    /// them; the world point is at depth (z) 0.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;

private:
    void OnActivation(bool active) override;
    void OnRemoved() override;
};

/// Registers SpriteRenderer and Camera.
void RegisterRender2DTypes(TypeRegistry& types);

} // namespace ew
