#pragma once
// Markers at the edge of the view for the enemies the player cannot see yet: every shooter out of
// view, and every chaser out of view that is closing in, gets an arrow at the view's edge pointing
// at it, in its kind's colour, fading out as the enemy comes into view.

#include "engine/core/AssetTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace game {

/// On the play camera's object. The markers are sprites of `arrow` (pointing along +x), made once
/// as children of the camera and placed each physics step, after the camera has moved, so they are
/// drawn with the camera and never lag it. They show only while `playScreen` is up.
class EdgeMarkers final : public ew::Component {
public:
    ew::Asset<ew::Sprite> arrow;
    int sortingOrder = 40;                    ///< above everything in the arena
    int count = 12;                           ///< markers at most; more enemies out of view go unmarked
    ew::Color chaserColor{1, 0.35f, 0.3f, 1}; ///< the melee chasers' markers
    ew::Color shooterColor{1, 0.3f, 0.9f, 1}; ///< the ranged shooters' markers
    float inset = 0.8f;                       ///< world units from the view's edge to a marker's centre
    float fadeDistance = 1;                   ///< world units beyond the edge over which a marker fades in
    ew::ObjRef playScreen;
    static void Describe(ew::TypeInfo<EdgeMarkers>& t);

    /// The markers made so far; the active ones are showing.
    const std::vector<ew::ObjRef>& Markers() const { return markers_; }

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    /// Hides every marker from `from` on.
    void HideFrom(size_t from);

    std::vector<ew::ObjRef> markers_;
    std::vector<ew::GameObject*> enemies_; // reused each step: no allocation once grown
};

} // namespace game
