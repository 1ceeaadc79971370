#pragma once
// A HUD element the player can see through: while an enemy, an enemy's bullet or an edge marker is
// under it, it fades to a glimpse of itself so what moves beneath stays visible.

#include "engine/Object.h"
#include "engine/TypeInfo.h"

#include <vector>

namespace ew {
class CanvasGroup;
}

namespace game {

/// On a HUD element with a RectTransform (a button, a stick). Each frame it looks for objects
/// tagged "Enemy" or "EnemyBullet" and the edge markers of the main camera whose centre lies on the
/// element's screen rectangle (grown by `margin`), and eases the alpha of the element's CanvasGroup
/// (added when the element has none) toward `coveredAlpha` while one does, toward 1 otherwise.
class SeeThrough final : public ew::Component {
public:
    float coveredAlpha = 0.35f; ///< the element's alpha while something is under it
    float fadeTime = 0.15f;     ///< seconds (unscaled) from one alpha to the other
    float margin = 0.4f;        ///< world units: an object this close to the rectangle counts as under it
    static void Describe(ew::TypeInfo<SeeThrough>& t);

    /// Whether something was under the element at the last frame.
    bool Covered() const { return covered_; }

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    bool AnythingUnder() const;

    ew::CanvasGroup* group_ = nullptr;
    bool covered_ = false;
    mutable std::vector<ew::GameObject*> found_; // reused each frame: no allocation once grown
};

} // namespace game
