#pragma once
// A line on the screen at the start of the play scene when loading the save file had something to
// tell the player (DataManager::saveNotice), such as where a damaged save was kept, or why this
// game writes no save.

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

namespace game {

/// Each frame tick until it has shown something: takes the data asset's notice (once: it is then
/// cleared), writes it into `label` and activates the label's object; `seconds` of game time later
/// the label's object is deactivated again.
class SaveNotice final : public ew::Component {
public:
    ew::Asset<DataManager> dataManager;
    ew::CompRef<ew::Text> label;
    float seconds = 10; ///< how long the notice stays on the screen
    static void Describe(ew::TypeInfo<SaveNotice>& t);

private:
    void OnFrameTick() override;
    float shown_ = -1; // seconds the notice has been on the screen; -1 before it is shown
};

} // namespace game
