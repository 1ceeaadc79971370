#pragma once
// What a web page does not offer: in the browser build the page owns closing, full screen and the
// display's timing, so the menu's Quit and the settings' v-sync row step aside there.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace game {

/// On an object shown only outside a web page: where the engine setting `browser` holds, the object
/// is hidden at its load step (with its buttons, so the focus walks past it too).
class DesktopOnly final : public ew::Component {
public:
    static void Describe(ew::TypeInfo<DesktopOnly>& t);

private:
    void OnLoadStep() override;
};

} // namespace game
