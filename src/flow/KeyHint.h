#pragma once
// A help text that names the controls in use: the keys the player bound under keyboard and mouse
// ("{pause}" in its format shows the pause keys, "Esc or P", so the start and pause screens stay
// true after a rebinding), the sticks under touch, the pad's buttons under a gamepad.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "player/ControlScheme.h"

#include <cstdint>
#include <string>

namespace game {

/// On an object with a Text. The format's "{action}" becomes the labels of the action's keyboard
/// and mouse keys joined by " or "; "{a+b+c+d}" the first key of each, run together when every one
/// is a single character ("WASD") and spaced otherwise. Rewritten whenever the settings or the
/// controls in use change (ControlScheme::Shown); `touch` and `gamepad` take the same tokens.
/// "{hold}" is `holdOn` or `holdOff`, as the player's "Hold to fire" setting is.
class KeyHint final : public ew::Component {
public:
    std::string format;  ///< under keyboard and mouse
    std::string browser; ///< under keyboard and mouse in a web page (no F11, no Quit); "": format
    std::string touch;   ///< under the touch sticks
    std::string gamepad; ///< under a gamepad
    std::string holdOn;  ///< "{hold}" while a held fire control keeps every weapon firing
    std::string holdOff; ///< "{hold}" while only automatic weapons fire on while held
    static void Describe(ew::TypeInfo<KeyHint>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    const std::string& FormatFor(ControlScheme::Scheme scheme) const;

    ew::CompRef<ControlScheme> run; // the scene's, when it has one
    uint32_t seen = 0;              // Preferences::applied as of the last rewrite (0: never written)
    ControlScheme::Scheme seenScheme = ControlScheme::Scheme::Keyboard;
};

} // namespace game
