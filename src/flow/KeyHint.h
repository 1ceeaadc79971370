#pragma once
// A help text that names the keys the player bound: "{pause}" in its format shows the pause keys
// ("Esc or P"), so the start and pause screens stay true after a rebinding.

#include "engine/Object.h"
#include "engine/TypeInfo.h"

#include <cstdint>
#include <string>

namespace game {

/// On an object with a Text. The format's "{action}" becomes the labels of the action's keyboard
/// and mouse keys joined by " or "; "{a+b+c+d}" the first key of each, run together when every one
/// is a single character ("WASD") and spaced otherwise. Rewritten whenever the settings change.
class KeyHint final : public ew::Component {
public:
    std::string format;
    static void Describe(ew::TypeInfo<KeyHint>& t);

private:
    void OnFrameTick() override;
    uint32_t seen = 0; // Preferences::applied as of the last rewrite (0: never written)
};

} // namespace game
