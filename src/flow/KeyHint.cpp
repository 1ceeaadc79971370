#include "flow/KeyHint.h"

#include "data/PlayerSettings.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponents.h"
#include "flow/SettingsScreen.h"

#include <vector>

namespace game {

namespace {

// What one "{...}" stands for.
std::string Keys(const Preferences& prefs, const std::string& token) {
    std::string out;
    if (token.find('+') == std::string::npos) {
        for (const std::string& k : prefs.KeysOf(token))
            out += (out.empty() ? "" : " or ") + SettingsScreen::KeyLabel(k);
        return out;
    }
    std::vector<std::string> firsts;
    bool single = true;
    for (size_t from = 0; from <= token.size();) {
        size_t plus = std::min(token.find('+', from), token.size());
        std::vector<std::string> keys = prefs.KeysOf(token.substr(from, plus - from));
        firsts.push_back(keys.empty() ? "?" : SettingsScreen::KeyLabel(keys.front()));
        single = single && firsts.back().size() == 1;
        from = plus + 1;
    }
    for (const std::string& f : firsts) out += (out.empty() || single ? "" : " ") + f;
    return out;
}

} // namespace

void KeyHint::Describe(ew::TypeInfo<KeyHint>& t) {
    t.Field("format", &KeyHint::format)
        .Field("browser", &KeyHint::browser)
        .Field("touch", &KeyHint::touch)
        .Field("gamepad", &KeyHint::gamepad)
        .Field("holdOn", &KeyHint::holdOn)
        .Field("holdOff", &KeyHint::holdOff);
}

void KeyHint::OnFirstTick() { run = scene().FindObjectOfType<ControlScheme>(); }

const std::string& KeyHint::FormatFor(ControlScheme::Scheme scheme) const {
    switch (scheme) {
    case ControlScheme::Scheme::Touch:
        return touch.empty() ? format : touch;
    case ControlScheme::Scheme::Gamepad:
        return gamepad.empty() ? format : gamepad;
    case ControlScheme::Scheme::Keyboard:
        break;
    }
    return world().GetSettings().browser && !browser.empty() ? browser : format;
}

void KeyHint::OnFrameTick() {
    Preferences& prefs = PrefsOf(world());
    if (prefs.defaults.empty()) ApplyPrefs(world()); // a world no runner prepared (tests)
    ControlScheme::Scheme scheme = ControlScheme::Shown(world(), run.Get());
    if (seen == prefs.applied && seenScheme == scheme) return;
    seen = prefs.applied;
    seenScheme = scheme;
    const std::string& pattern = FormatFor(scheme);
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        size_t open = pattern.find('{', i),
               close = open == std::string::npos ? open : pattern.find('}', open);
        if (close == std::string::npos) {
            text += pattern.substr(i);
            break;
        }
        const std::string token = pattern.substr(open + 1, close - open - 1);
        text += pattern.substr(i, open - i);
        if (token == "hold")
            text += prefs.values.holdToFire ? holdOn : holdOff;
        else
            text += Keys(prefs, token);
        i = close + 1;
    }
    if (ew::Text* label = gameObject().GetComponent<ew::Text>()) label->SetText(std::move(text));
}

} // namespace game
