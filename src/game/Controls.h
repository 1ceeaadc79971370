#pragma once
// The controller type a run starts with. The data asset authors it; the engine setting `controls`
// ("keyboard" or "touch", set in content/settings.json or by the command line) chooses another.

#include "data/DataManager.h"
#include "engine/core/AssetTypes.h"

namespace ew {
class World;
}

namespace game {

/// Applies the world's `controls` setting to `data` the first time this data asset is seen by a
/// world ("keyboard" → Windows, "touch" → Android, "" leaves the authored value; anything else is
/// logged once as an error and ignored). Later calls for the same asset change nothing, so a value
/// written during the run stays. Returns the controller type in force (Windows without an asset).
ControllerType StartingControls(const ew::World& world, const ew::Asset<DataManager>& data);

/// The controller type of `data`, or `fallback` without an asset.
inline ControllerType ControlsOf(const ew::Asset<DataManager>& data,
                                 ControllerType fallback = ControllerType::Windows) {
    return data ? data->controller.controllerType : fallback;
}

} // namespace game
