#pragma once
// What the player chooses and the game remembers between runs: the volumes, full screen and v-sync,
// screen shake and damage flash, hold to fire, the controls, the key bindings, the language, the mute
// flag and the last equipped character and weapon. They live in a file of the game's own, settings.json in
// the settings folder (storage::ConfigDir: ~/.config/edgewave), apart from the save file, which they never
// touch; and apart from content/settings.json, the engine's authored settings (ew::Settings).
//
//   {"version": 1, "masterVolume": 80, "musicVolume": 60, "effectsVolume": 100, "mute": false,
//    "fullscreen": false, "vsync": true, "screenShake": "half", "damageFlash": "off",
//    "holdToFire": true, "controls": "automatic", "keys": {"move-up": ["i", "up"],
//    "fire": ["mouse:left"]}, "character": "Ninja", "weapon": "Uzi", "language": "de"}
//
// Every key may be missing (its default holds). Reading never stops the game: a file that is not a
// JSON object (damaged, cut short, nested too deep, too large) gives the defaults and one warning,
// and is moved aside as settings.json.bad-DATE before a new one is written; unknown keys and a newer
// version are reported by name and the rest is used (the unknown keys are written back as they were,
// as many as fit a bound, so that a write never makes a file the reader refuses); a value of the
// wrong kind is reported and its default used. The file is written whole and atomically when a
// setting changes, never in a frame tick; a folder that cannot be written is reported once.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ew {
class World;
}

namespace game {

struct DataManager;

/// How strongly a comfort option shows: screen shake, damage flash.
enum class Strength { Off, Half, Full };
/// Which controls the player uses; Automatic follows the device used last.
enum class ControlsChoice { Automatic, Keyboard, Touch, Gamepad };

/// 0, 0.5 or 1.
float Scale(Strength s);

struct PlayerSettings {
    static constexpr int kVersion = 1;
    int masterVolume = 100; ///< 0..100, as are the two below
    int musicVolume = 100;
    int effectsVolume = 100;
    std::optional<bool> mute; ///< the mute button's last state; none: the data asset's authored flag
    bool fullscreen = false;
    bool vsync = true;
    Strength screenShake = Strength::Full;
    Strength damageFlash = Strength::Full;
    /// A held fire control keeps a single-shot weapon firing at its own cool-down; off, each shot
    /// of one takes a press of its own.
    bool holdToFire = true;
    ControlsChoice controls = ControlsChoice::Automatic;
    /// The language of the drawn texts: "" follows the system's (the environment's, the page's),
    /// else one of LanguageChoices().
    std::string language;
    /// Keyboard and mouse inputs of the rebindable actions the player changed; an action missing
    /// here keeps its keys from content/settings.json. The gamepad's buttons are never rebound.
    std::map<std::string, std::vector<std::string>> keys;
    std::string character; ///< the last equipped character; "" none yet
    std::string weapon;    ///< the last equipped weapon; "" none yet

    bool operator==(const PlayerSettings&) const = default;
};

/// The actions the settings screen rebinds, in its order: moving, firing, the three items, pause.
const std::vector<std::string>& RebindableActions();

/// A language the settings offer: its catalogue's name ("pt_BR") and its own name for itself
/// ("Português (Brasil)"), which is never translated.
struct LanguageChoice {
    const char* code;
    const char* name;
};
/// The languages of the settings screen in its order, after Automatic.
const std::vector<LanguageChoice>& LanguageChoices();

/// The settings file of one application run and the choices in it (World::Service).
class Preferences {
public:
    /// A settings file is a few hundred bytes; a larger one than this is refused as damaged, and
    /// what the settings keep of a file (unknown keys too) always writes back within it.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    PlayerSettings values;

    /// Reads `folder`/settings.json into `values`, reporting what is wrong with it; "" reads nothing
    /// and writes nothing, ever (the defaults stay: tests, headless runs).
    void Open(const std::string& folder);
    /// Writes the file now. A failure is reported once per run; the choices stay in force.
    void Save();
    /// Takes the settings from a file's text. False with `damage` when it is no settings file at all
    /// (not JSON, not an object): nothing changes then. Otherwise `problems` says what was wrong
    /// with what was used (unknown keys, a newer version, values of the wrong kind).
    bool Parse(std::string_view text, std::vector<std::string>& problems, std::string& damage);
    /// The file's text for these settings.
    std::string Text() const;
    /// The file's path, "" when there is none.
    const std::string& Path() const { return path_; }

    /// The keyboard and mouse inputs bound to `action` now: the player's, or the defaults.
    std::vector<std::string> KeysOf(const std::string& action) const;
    /// Binds `key` (a keyboard key or a mouse button) to the rebindable `action` in place of its
    /// first input, so no key does two things: another action whose first input `key` was gets the
    /// action's old first input in its place (a swap); one that had it as a second input loses it.
    void Rebind(const std::string& action, const std::string& key);
    /// Forgets every rebinding.
    void ResetKeys() { values.keys.clear(); }

    /// Counts the times the settings were handed to the engine (ApplyPrefs): what shows them
    /// looks again when it moves.
    uint32_t applied = 0;

    /// The bindings of content/settings.json (and the engine's defaults) before any of the player's,
    /// taken from the world's input the first time the settings are applied.
    std::map<std::string, std::vector<std::string>> defaults;

private:
    nlohmann::ordered_json ToJson() const;
    std::string path_;
    nlohmann::json unknown_ = nlohmann::json::object(); // keys this version does not know, kept
    int fileVersion_ = PlayerSettings::kVersion;
    bool reported_ = false; // a failed write was reported
};

/// The world's settings (one per application run).
Preferences& PrefsOf(ew::World& world);
/// Hands the settings to the engine: the bindings to the input (the player's keyboard and mouse
/// keys with the authored gamepad buttons), the three volumes to the audio mixer.
void ApplyPrefs(ew::World& world);
/// After the player changed a setting: applies it and writes the file.
void PrefsChanged(ew::World& world);

/// At the start of a scene: the remembered mute flag, when the player has set one.
void RestoreMute(const PlayerSettings& prefs, DataManager& data);
/// At the start of the play scene, after the save file was read: the remembered character and weapon
/// are equipped again, each only when the save says it is owned; otherwise the authored ones hold.
void RestoreEquipment(const PlayerSettings& prefs, DataManager& data);

} // namespace game
