/*
 * Deactivates the whole owning object at load under the browser setting; nothing here reactivates
 * it.
 */
#include "flow/DesktopOnly.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace game {

void DesktopOnly::Describe(ew::TypeInfo<DesktopOnly>&) {}

void DesktopOnly::OnLoadStep() {
    if (world().GetSettings().browser) gameObject().SetActive(false);
}

} // namespace game
