#pragma once
// HUD elements the player can see through: while an enemy, an enemy's bullet or an edge marker is
// under one, it fades to a glimpse of itself so what moves beneath stays visible.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace ew {
class CanvasGroup;
class RectTransform;
} // namespace ew

namespace game {

class EdgeMarkers;

/// On a HUD screen, naming its elements (buttons, sticks: objects with a RectTransform). Every
/// `lookInterval` it looks once over the scene's root objects tagged "Enemy" or "EnemyBullet"
/// (where the waves and the shooters spawn them) and over the main camera's edge markers, and for
/// each shown element whether one's centre lies on the element's screen rectangle (grown by
/// `margin`); it eases the alpha of that element's CanvasGroup (added when it has none) toward
/// `coveredAlpha` while one does, toward 1 otherwise. An element's rectangle is laid out afresh at
/// every look, so it follows the screen's size and any move of the element or its parents (the
/// touch layout moves and grows the buttons).
class SeeThrough final : public ew::Component {
public:
    std::vector<ew::ObjRef> elements;
    float coveredAlpha = 0.35f; ///< an element's alpha while something is under it
    float fadeTime = 0.15f;     ///< seconds (unscaled) from one alpha to the other
    float margin = 0.4f;        ///< world units: an object this close to an element counts as under it
    /// Seconds (unscaled) between two looks over the crowd: the walk touches every root object, and
    /// a look a few frames old is still fresh against the fade.
    float lookInterval = 0.05f;
    static void Describe(ew::TypeInfo<SeeThrough>& t);

private:
    struct Area {
        ew::CompRef<ew::RectTransform> rect;
        ew::CompRef<ew::CanvasGroup> group;
        float left = 0, top = 0, right = 0, bottom = 0; ///< screen pixels (y down)
        ew::Vec2 lo, hi; ///< the rectangle in world units this frame, grown by the margin
        bool shown = false;
        bool covered = false;
    };
    void OnFirstTick() override;
    void OnFrameTick() override;
    /// Which elements are shown and which have something under them, now.
    void Look();
    /// Lays the element's rectangle out on the screen as it stands now.
    void Refresh(Area& a);
    /// Marks the areas the world point lies on; true when every shown area is covered.
    bool Cover(ew::Vec2 p);

    std::vector<Area> areas_; // one per element
    ew::CompRef<EdgeMarkers> markers_;
    ew::ObjRef markersOf_; // the camera object markers_ was looked up on
    int open_ = 0;         // shown areas not covered yet in this look
    float sinceLook_ = 0;  // unscaled seconds since the last look
    bool looked_ = false;
};

} // namespace game
