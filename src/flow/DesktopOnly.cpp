#include "flow/DesktopOnly.h"

#include "engine/Reflection.h"
#include "engine/World.h"

namespace game {

void DesktopOnly::Describe(ew::TypeInfo<DesktopOnly>&) {}

void DesktopOnly::OnLoadStep() {
    if (world().GetSettings().browser) gameObject().SetActive(false);
}

} // namespace game
