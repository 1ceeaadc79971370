/*
 * Rebuilds a label's text when the preferences' applied counter differs from the one last seen;
 * other frames return early. The format is walked once, left to right: plain text is copied, and
 * what stands between braces goes through Keys, which looks up the bindings.
 */
#include "flow/KeyHint.h"

#include "data/PlayerSettings.h"
#include "engine/Reflection.h"
#include "engine/UiComponents.h"
#include "engine/World.h"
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
    // The last piece has no '+' after it, so plus falls back to the size and from ends one past
    // it: for "a+b" from runs 0, 2, 4.
    for (size_t from = 0; from <= token.size();) {
        size_t plus = std::min(token.find('+', from), token.size());
        std::vector<std::string> keys = prefs.KeysOf(token.substr(from, plus - from));
        // An action without keys shows "?", a single character, so it alone never forces spaces.
        firsts.push_back(keys.empty() ? "?" : SettingsScreen::KeyLabel(keys.front()));
        single = single && firsts.back().size() == 1;
        from = plus + 1;
    }
    for (const std::string& f : firsts) out += (out.empty() || single ? "" : " ") + f;
    return out;
}

} // namespace

void KeyHint::Describe(ew::TypeInfo<KeyHint>& t) { t.Field("format", &KeyHint::format); }

void KeyHint::OnFrameTick() {
    Preferences& prefs = PrefsOf(world());
    if (prefs.defaults.empty()) ApplyPrefs(world()); // a world no runner prepared (tests)
    if (seen == prefs.applied) return;
    seen = prefs.applied;
    std::string text;
    for (size_t i = 0; i < format.size();) {
        size_t open = format.find('{', i), close = open == std::string::npos ? open : format.find('}', open);
        // With no '{' left, or one never closed, the rest is copied as it stands.
        if (close == std::string::npos) {
            text += format.substr(i);
            break;
        }
        text += format.substr(i, open - i) + Keys(prefs, format.substr(open + 1, close - open - 1));
        i = close + 1;
    }
    if (ew::Text* label = gameObject().GetComponent<ew::Text>()) label->SetText(std::move(text));
}

} // namespace game
