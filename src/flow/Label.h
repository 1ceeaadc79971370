#pragma once
// Writing a label that is written every frame.

#include "engine/core/Object.h"
#include "engine/ui/UiComponents.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// Sets the text of `label` (when it is there) to `text`, copying only when it changed: the HUD and
/// the shop cards are written every frame.
inline void WriteLabel(const ew::CompRef<ew::Text>& label, std::string_view text) {
    if (ew::Text* t = label.Get())
        if (t->text != text) t->SetText(std::string(text));
}

/// Sets `label` (when it is there) to `format` filled with `parts`: English in the field, drawn in
/// the player's language.
inline void WriteLabel(const ew::CompRef<ew::Text>& label, const char* format,
                       std::initializer_list<std::string_view> parts) {
    if (ew::Text* t = label.Get()) t->SetFormat(format, parts);
}

} // namespace game
