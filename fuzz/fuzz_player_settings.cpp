// libFuzzer target: any text as the player's settings file. It may be refused as damaged (with a
// reason) or read with problems, but never crashes; what it reads survives a write and a read
// unchanged, within the size the reader takes, and every volume read is within 0..100 and every rebound key
// bindable.

#include "data/PlayerSettings.h"
#include "engine/ui/Input.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::Preferences prefs;
    std::vector<std::string> problems;
    std::string damage;
    if (!prefs.Parse(text, problems, damage)) {
        if (damage.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    const game::PlayerSettings& s = prefs.values;
    for (int v : {s.masterVolume, s.musicVolume, s.effectsVolume})
        if (v < 0 || v > 100) std::abort();
    for (const auto& [action, keys] : s.keys)
        for (const std::string& k : keys)
            if (!ew::Input::IsKeyboardKey(k) && ew::Input::MouseButtonOf(k) < 0) std::abort();

    // Written back, it is a file the next start reads: within the size the reader takes, too.
    const std::string written = prefs.Text();
    if (written.size() > game::Preferences::kMaxFileBytes) std::abort();
    game::Preferences again;
    if (!again.Parse(written, problems, damage) || !(again.values == prefs.values)) std::abort();
    return 0;
}
