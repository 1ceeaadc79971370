/*
 * Changes the player's settings from button operations and shows the results on the screen's
 * labels. An operation that alters a setting edits the world's Preferences in place, calls
 * PrefsChanged and then Refresh; an unknown name is logged and returns before either. Rebinding
 * spans frames: Rebind records the action and disables the buttons, then OnFrameTick watches the
 * input until a key is bound or the wait is cancelled. OnFrameTick also compares the live settings
 * with the copy Refresh kept, so changes made elsewhere reach the labels.
 */
#include "flow/SettingsScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

// Indexed by mouse button number, so the order must match the input's numbering. KeyLabel's table
// uses the same names.
constexpr const char* kMouseNames[ew::Input::kButtons] = {"mouse:left", "mouse:right", "mouse:middle"};

// The volume of that name in `s` (a const or a changeable PlayerSettings), or null.
template <class Settings>
auto VolumeOf(Settings& s, const std::string& name) -> decltype(&s.masterVolume) {
    // The pointer leads into the caller's settings, so Raise and Lower write through it. Null also
    // tells Refresh that a label is not a volume.
    if (name == "master") return &s.masterVolume;
    if (name == "music") return &s.musicVolume;
    if (name == "effects") return &s.effectsVolume;
    return nullptr;
}

const char* OnOff(bool on) { return on ? ew::N_("On") : ew::N_("Off"); }

const char* StrengthName(Strength s) {
    // TRANSLATORS: how strong the screen shake or the damage flash is: "Off", "Half" or "Full".
    return s == Strength::Off ? ew::N_("Off") : s == Strength::Half ? ew::N_("Half") : ew::N_("Full");
}

const char* ControlsName(ControlsChoice c) {
    switch (c) {
    case ControlsChoice::Keyboard:
        return ew::N_("Keyboard and mouse");
    case ControlsChoice::Touch:
        return ew::N_("Touch sticks");
    case ControlsChoice::Gamepad:
        return ew::N_("Gamepad");
    case ControlsChoice::Automatic:
        break;
    }
    return ew::N_("Automatic");
}

// The language setting as its button reads: Automatic, or the language's own name.
const char* LanguageName(const std::string& code) {
    for (const LanguageChoice& c : LanguageChoices())
        if (code == c.code) return c.name;
    return ew::N_("Automatic");
}

// The language after `code` on the button: Automatic, then each of LanguageChoices, then round.
std::string NextLanguage(const std::string& code) {
    // The list needs at least one entry for front(). With choices a, b, c the code goes from "" to
    // a, then b, then c; c falls out of the loop and gives "", as does a code not in the list.
    const auto& all = LanguageChoices();
    if (code.empty()) return all.front().code;
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (code == all[i].code) return all[i + 1].code;
    return "";
}

bool Rebindable(const std::string& action) {
    const auto& all = RebindableActions();
    return std::find(all.begin(), all.end(), action) != all.end();
}

} // namespace

void SettingsScreen::Label::Describe(ew::TypeInfo<Label>& t) {
    t.Field("setting", &Label::setting).Field("text", &Label::text);
}

void SettingsScreen::Describe(ew::TypeInfo<SettingsScreen>& t) {
    t.Field("labels", &SettingsScreen::labels)
        .Field("hint", &SettingsScreen::hint)
        .Field("hintText", &SettingsScreen::hintText)
        .Field("waitingText", &SettingsScreen::waitingText)
        .Field("waitingKey", &SettingsScreen::waitingKey)
        .Field("volumeStep", &SettingsScreen::volumeStep)
        .State("awaiting", &SettingsScreen::awaiting)
        .Operation("Raise", &SettingsScreen::Raise)
        .Operation("Lower", &SettingsScreen::Lower)
        .Operation("Toggle", &SettingsScreen::Toggle)
        .Operation("Next", &SettingsScreen::Next)
        .Operation("Rebind", &SettingsScreen::Rebind)
        .Operation("ResetKeys", &SettingsScreen::ResetKeys);
}

std::string SettingsScreen::KeyLabel(const std::string& key) {
    // TRANSLATORS: the names of keys and mouse buttons, on the settings screen and in the hints.
    static constexpr std::pair<const char*, const char*> kNames[] = {{"mouse:left", ew::N_("Left click")},
                                                                     {"mouse:right", ew::N_("Right click")},
                                                                     {"mouse:middle", ew::N_("Middle click")},
                                                                     {"escape", ew::N_("Esc")},
                                                                     {"return", ew::N_("Enter")},
                                                                     {"space", ew::N_("Space")},
                                                                     {"up", ew::N_("Up")},
                                                                     {"down", ew::N_("Down")},
                                                                     {"left", ew::N_("Left")},
                                                                     {"right", ew::N_("Right")},
                                                                     {"backspace", ew::N_("Backspace")},
                                                                     {"tab", ew::N_("Tab")}};
    // The table goes first, as plain capitalising would turn "mouse:left" into "Mouse:left".
    for (const auto& [name, label] : kNames)
        if (key == name) return label;
    std::string label = key;
    // A single character or a function key is capitalised whole, "w" to "W" and "f11" to "F11";
    // other names get a capital first letter. The casts matter because toupper is undefined for
    // negative char values. An empty key reads key[0] as the terminator and comes back empty.
    if (key.size() == 1 || (key[0] == 'f' && ew::Input::IsKeyboardKey(key)))
        for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (!label.empty())
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

ew::Phrase SettingsScreen::KeysPhrase(const std::vector<std::string>& keys, const char* joiner) {
    ew::Phrase out;
    // Folds from the left: keys A, B, C become joiner(joiner(A, B), C), which reads "A / B / C"
    // with "%s / %s". One key stands without a joiner, and no keys give an empty phrase.
    for (const std::string& k : keys)
        out = out.text.empty() ? ew::Phrase(KeyLabel(k)) : ew::Phrase(joiner, {std::move(out), KeyLabel(k)});
    return out;
}

void SettingsScreen::Raise(std::string volume) {
    int* v = VolumeOf(PrefsOf(world()).values, volume);
    if (!v) return ew::log::Error("settings screen: no volume named \"" + volume + "\"");
    *v = std::min(100, *v + volumeStep);
    PrefsChanged(world());
    Refresh();
}

// Clamping means Lower does not always undo Raise: with a step of 10, 95 is raised to 100 and then
// lowered to 90.
void SettingsScreen::Lower(std::string volume) {
    int* v = VolumeOf(PrefsOf(world()).values, volume);
    if (!v) return ew::log::Error("settings screen: no volume named \"" + volume + "\"");
    *v = std::max(0, *v - volumeStep);
    PrefsChanged(world());
    Refresh();
}

void SettingsScreen::Toggle(std::string setting) {
    PlayerSettings& s = PrefsOf(world()).values;
    if (setting == "fullscreen")
        s.fullscreen = !s.fullscreen;
    else if (setting == "vsync")
        s.vsync = !s.vsync;
    else if (setting == "holdfire")
        s.holdToFire = !s.holdToFire;
    else
        return ew::log::Error("settings screen: nothing to switch named \"" + setting + "\"");
    PrefsChanged(world());
    Refresh();
}

void SettingsScreen::Next(std::string setting) {
    PlayerSettings& s = PrefsOf(world()).values;
    // Relies on the choices being numbered from 0 without gaps: with count 3 the value 2 gives (2
    // + 1) % 3 = 0, the first again. A count must grow with its enumeration, or the added choice
    // is never reached.
    auto next = [](auto value, int count) {
        return static_cast<decltype(value)>((static_cast<int>(value) + 1) % count);
    };
    if (setting == "shake")
        s.screenShake = next(s.screenShake, 3);
    else if (setting == "flash")
        s.damageFlash = next(s.damageFlash, 3);
    else if (setting == "controls")
        s.controls = next(s.controls, 4);
    else if (setting == "language")
        s.language = NextLanguage(s.language);
    else
        return ew::log::Error("settings screen: no choice named \"" + setting + "\"");
    PrefsChanged(world());
    Refresh();
}

void SettingsScreen::Rebind(std::string action) {
    if (!Rebindable(action))
        return ew::log::Error("settings screen: \"" + action + "\" is not an action to rebind");
    // The buttons are disabled so that a click meant as the new binding does not also press one. A
    // second call during a wait replaces the awaited action and restarts the wait's frame.
    if (awaiting.empty()) SetButtonsInteractable(false);
    awaiting = action;
    awaitFrom = world().time.frame;
    Refresh();
}

void SettingsScreen::ResetKeys() {
    // Ending the wait first gives the buttons back and keeps the next press from being bound over
    // the reset keys.
    if (!awaiting.empty()) EndWaiting();
    PrefsOf(world()).ResetKeys();
    PrefsChanged(world());
    Refresh();
}

void SettingsScreen::EndWaiting() {
    awaiting.clear();
    SetButtonsInteractable(true);
}

void SettingsScreen::SetButtonsInteractable(bool interactable) {
    for (ew::Button* b : gameObject().GetComponentsInChildren<ew::Button>()) b->interactable = interactable;
}

void SettingsScreen::OnFrameTick() {
    Preferences& prefs = PrefsOf(world());
    if (prefs.defaults.empty()) ApplyPrefs(world()); // a world no runner prepared (tests)
    // The press that started the wait belongs to its own frame; the wait looks from the next one.
    if (!awaiting.empty() && world().time.frame > awaitFrom) {
        const ew::Input& input = world().GetInput();
        // Cancelling outweighs a key: Esc and W pressed in the same frame bind nothing, and Esc
        // itself cannot be bound here.
        bool cancel = input.KeyPressed("escape") || input.KeyPressed("pad:b");
        std::string key;
        // The first keyboard key in the list wins, and a mouse button counts when there is none.
        // Other input names are passed over and the wait goes on.
        for (const std::string& k : input.PressedKeys())
            if (key.empty() && ew::Input::IsKeyboardKey(k)) key = k;
        for (int b = 0; key.empty() && b < ew::Input::kButtons; ++b)
            if (input.MousePressed(b)) key = kMouseNames[b];
        if (cancel || !key.empty()) {
            // Copied because EndWaiting clears awaiting before the action is bound.
            std::string action = awaiting;
            EndWaiting();
            if (!cancel) {
                prefs.Rebind(action, key);
                PrefsChanged(world());
            }
            Refresh();
        }
    }
    // Something else may change a setting while the screen shows (F11 switches full screen).
    if (!shownOnce || !(prefs.values == shown)) Refresh();
}

void SettingsScreen::Refresh() {
    Preferences& prefs = PrefsOf(world());
    const PlayerSettings& s = prefs.values;
    for (const Label& label : labels) {
        ew::Text* text = label.text.Get();
        if (!text) continue;
        // An action's label matches awaiting while its key is awaited and shows waitingKey;
        // otherwise it reaches the last branch, which takes a name not matched above as an action
        // and lists its keys.
        const std::string& what = label.setting;
        std::string shownText;
        if (const int* v = VolumeOf(s, what))
            shownText = std::to_string(*v);
        else if (what == "fullscreen")
            shownText = OnOff(s.fullscreen);
        else if (what == "vsync")
            shownText = OnOff(s.vsync);
        else if (what == "shake")
            shownText = StrengthName(s.screenShake);
        else if (what == "flash")
            shownText = StrengthName(s.damageFlash);
        else if (what == "holdfire")
            shownText = OnOff(s.holdToFire);
        else if (what == "controls")
            shownText = ControlsName(s.controls);
        else if (what == "language")
            shownText = LanguageName(s.language);
        else if (what == awaiting)
            shownText = waitingKey;
        else {
            // TRANSLATORS: between two keys bound to the same action, e.g. "W / Up".
            text->SetPhrase(KeysPhrase(prefs.KeysOf(what), ew::N_("%s / %s")));
            // The phrase is already set; going on would overwrite it with the empty shownText.
            continue;
        }
        text->SetText(std::move(shownText));
    }
    if (ew::Text* line = hint.Get()) line->SetText(awaiting.empty() ? hintText : waitingText);
    // Without this copy OnFrameTick would see a difference and rewrite the labels again. The
    // awaited action is not part of it, so starting or ending a wait calls Refresh directly.
    shown = s;
    shownOnce = true;
}

} // namespace game
