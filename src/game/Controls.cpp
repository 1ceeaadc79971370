#include "game/Controls.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <memory>

namespace game {

ControllerType StartingControls(const ew::World& world, const ew::Asset<DataManager>& data) {
    if (!data) return ControllerType::Windows;
    // The data asset lives as long as the application run that loaded it, so "first seen" is kept
    // per asset instance; an expired handle never matches a new asset at the same address.
    static std::weak_ptr<DataManager> applied;
    bool seen = !applied.expired() && !applied.owner_before(data) && !data.owner_before(applied);
    if (!seen) {
        applied = data;
        const std::string& controls = world.GetSettings().controls;
        if (controls == "keyboard")
            data->controller.controllerType = ControllerType::Windows;
        else if (controls == "touch")
            data->controller.controllerType = ControllerType::Android;
        else if (!controls.empty())
            ew::log::Error("controls: expected \"keyboard\" or \"touch\", found \"" + controls + "\"");
    }
    return data->controller.controllerType;
}

} // namespace game
