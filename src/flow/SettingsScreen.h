#pragma once
// The settings screen, reachable from the menu and from the pause screen: the three volumes, full
// screen and v-sync, screen shake and damage flash, hold to fire, the controls, the language, and the
// keys of the rebindable actions. Its buttons call the operations below; every change is applied at once and
// written to the player's settings file (data/PlayerSettings.h).

#include "data/PlayerSettings.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// On the root of the settings screen (content/templates/ui/settings.json).
class SettingsScreen final : public ew::Component {
public:
    /// A label that shows one setting: "master", "music", "effects", "fullscreen", "vsync",
    /// "shake", "flash", "holdfire", "controls", "language", or a rebindable action ("move-up" ... "pause")
    /// for its keys.
    struct Label {
        std::string setting;
        ew::CompRef<ew::Text> text;
        static void Describe(ew::TypeInfo<Label>& t);
    };
    std::vector<Label> labels;
    ew::CompRef<ew::Text> hint;     ///< the line under the keys
    std::string hintText;           ///< shown there normally
    std::string waitingText;        ///< shown there while a key is awaited
    std::string waitingKey = "..."; ///< shown as the awaited action's keys
    int volumeStep = 10;            ///< what Raise and Lower change a volume by, of 100
    static void Describe(ew::TypeInfo<SettingsScreen>& t);

    /// A volume ("master", "music", "effects") up or down by volumeStep, within 0..100.
    void Raise(std::string volume);
    void Lower(std::string volume);
    /// "fullscreen", "vsync" or "holdfire" on or off.
    void Toggle(std::string setting);
    /// The next choice of "shake" or "flash" (off, half, full), "controls" (automatic, keyboard
    /// and mouse, touch sticks, gamepad) or "language" (automatic, then LanguageChoices()), round
    /// again after the last.
    void Next(std::string setting);
    /// Waits for the next key or mouse button, from the next frame on, and binds it to `action`
    /// (Preferences::Rebind swaps it away from another action). Esc (or the gamepad's B) cancels.
    /// Meanwhile the screen's buttons do not click.
    void Rebind(std::string action);
    /// Every action back to its authored keys.
    void ResetKeys();

    /// How an input name reads on the screen: "W", "Up", "Space", "Esc", "Left click" ...
    static std::string KeyLabel(const std::string& key);
    /// The keys' labels joined by `joiner` (a format of two texts, "%s / %s"), as a phrase that
    /// draws each key's name and the joiner in the player's language.
    static ew::Phrase KeysPhrase(const std::vector<std::string>& keys, const char* joiner);

private:
    void OnFrameTick() override;
    void Refresh();
    void EndWaiting();
    void SetButtonsInteractable(bool interactable);

    std::string awaiting;   // the action whose key is awaited, "" for none
    uint64_t awaitFrom = 0; // the frame the wait began: its own presses do not count
    bool shownOnce = false; // the labels have been written once
    PlayerSettings shown;   // the settings the labels show
};

} // namespace game
