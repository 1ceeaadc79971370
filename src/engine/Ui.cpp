#include "Ui.h"

namespace ew {

void UiSystem::DispatchPointer(Scene&, Input&) { (void)world_; }

} // namespace ew
