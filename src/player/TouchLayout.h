#pragma once
// A finger needs a larger target than a mouse pointer, and the sticks need their corners to
// themselves: a HUD button carrying this takes a place and size of its own while the touch sticks
// are the controls, and its authored ones otherwise.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "player/ControlScheme.h"

#include <vector>

namespace game {

/// On an object with a RectTransform. While the controls in use are the touch sticks
/// (ControlScheme::Shown), its anchoredPosition and sizeDelta are the ones below; under any other
/// controls the authored ones (both pairs are kept, swapped on each change). The objects in `hidden`
/// (what only a keyboard needs, say) are hidden while touch is in force and shown again after.
class TouchLayout final : public ew::Component {
public:
    ew::Vec2 anchoredPosition;
    ew::Vec2 sizeDelta{100, 100};
    std::vector<ew::ObjRef> hidden;
    static void Describe(ew::TypeInfo<TouchLayout>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;

    ew::CompRef<ControlScheme> run; // the scene's, when it has one
    bool applied = false;           // the rectangle holds the touch values (these hold the others)
};

} // namespace game
