#include "flow/KeyHint.h"

#include "data/PlayerSettings.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponents.h"
#include "flow/SettingsScreen.h"

#include <vector>

namespace game {

namespace {

// What one "{...}" stands for: the keys of one action, or the first key of each of several
// ("{move-up+move-left+move-down+move-right}" is "W A S D", or "WASD" when each is one letter).
ew::Phrase Keys(const Preferences& prefs, const std::string& token) {
    // TRANSLATORS: between two keys that do the same, in the hints: "Space or Left click".
    if (token.find('+') == std::string::npos)
        return SettingsScreen::KeysPhrase(prefs.KeysOf(token), ew::N_("%s or %s"));
    std::vector<ew::Phrase> firsts;
    bool single = true;
    for (size_t from = 0; from <= token.size();) {
        size_t plus = std::min(token.find('+', from), token.size());
        std::vector<std::string> keys = prefs.KeysOf(token.substr(from, plus - from));
        firsts.emplace_back(keys.empty() ? "?" : SettingsScreen::KeyLabel(keys.front()));
        single = single && firsts.back().text.size() == 1;
        from = plus + 1;
    }
    std::string format;
    for (size_t i = 0; i < firsts.size(); ++i) format += i == 0 || single ? "%s" : " %s";
    return ew::Phrase(std::move(format), std::move(firsts));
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
    // The pattern is the catalogue's entry: drawn, its translation is filled with the same keys.
    const std::string& pattern = FormatFor(scheme);
    ew::Phrase phrase(pattern, {});
    for (size_t i = 0; i < pattern.size();) {
        size_t open = pattern.find('{', i),
               close = open == std::string::npos ? open : pattern.find('}', open);
        if (close == std::string::npos) break;
        const std::string token = pattern.substr(open + 1, close - open - 1);
        if (token == "hold")
            phrase.args.push_back(ew::Phrase::Named(token, prefs.values.holdToFire ? holdOn : holdOff));
        else
            phrase.args.push_back(ew::Phrase::Named(token, Keys(prefs, token)));
        i = close + 1;
    }
    if (ew::Text* label = gameObject().GetComponent<ew::Text>()) label->SetPhrase(phrase);
}

} // namespace game
