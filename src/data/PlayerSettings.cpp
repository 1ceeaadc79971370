/*
 * Reads the player's settings from a JSON file, corrects or reports what does not fit, applies
 * them to the running game and writes them back. Open parses the file into values through a Reader
 * that collects problems for one warning; a damaged file is moved aside and replaced by defaults.
 * Key bindings are stored only where they differ from the authored ones, which ApplyPrefs captures
 * before it first binds anything. A change made in play goes into values first, then through
 * PrefsChanged, which applies and saves it. The Restore functions carry the remembered mute flag,
 * character and weapon into the player data.
 */
#include "data/PlayerSettings.h"

#include "data/DataManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/core/World.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace game {

using nlohmann::json;

namespace {

// What is kept of the keys a newer version wrote, so that writing them back can never make a file
// the reader refuses: so many keys, taking so many bytes as written (their nesting is already held
// to what the reader takes: they are written back at the depth they were read at).
constexpr size_t kMaxUnknownKeys = 32;
constexpr size_t kMaxUnknownBytes = 8 * 1024;
// The inputs one action may have, and the length of a remembered name: far beyond any real one.
constexpr size_t kMaxKeysPerAction = 8;
constexpr size_t kMaxNameBytes = 100;

// A name's position is its enum value: ReadName casts the index to the enum and ToJson indexes the
// table with it. Reordering either side changes the meaning of files already written.
constexpr const char* kStrengths[] = {"off", "half", "full"};
constexpr const char* kControls[] = {"automatic", "keyboard", "touch", "gamepad"};

// The keys a player may bind: keyboard keys and mouse buttons (never the gamepad's).
bool Bindable(const std::string& key) {
    return ew::Input::IsKeyboardKey(key) || ew::Input::MouseButtonOf(key) >= 0;
}

// Leaves `out` alone when nothing matches, so the default already in it stands. The match is
// exact, case included.
template <class E, size_t N>
bool ReadName(const json& v, const char* const (&names)[N], E& out) {
    if (!v.is_string()) return false;
    for (size_t i = 0; i < N; ++i)
        if (v.get<std::string>() == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

// Joins the names for a warning: the three strengths become "off", "half" or "full", each in
// quotes, with commas before the middle names and "or" before the last.
template <size_t N>
std::string Choices(const char* const (&names)[N]) {
    std::string out;
    for (size_t i = 0; i < N; ++i)
        out += (i ? i + 1 == N ? " or \"" : ", \"" : "\"") + std::string(names[i]) + "\"";
    return out;
}

// What a file says beside what this version makes of it, gathered for one warning.
class Reader {
public:
    // Keeps a reference to the document, which has to outlive the reader.
    explicit Reader(const json& doc) : doc_(doc) {}
    std::vector<std::string> problems;

    // Takes whole and fractional numbers and stores a whole percentage: 49.6 becomes 50. A number
    // out of range is still used, clamped and reported, so 130 gives 100; a value of another kind
    // leaves `out` as it was.
    void Volume(const char* key, int& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>()))
            return Wrong(key, "a number from 0 to 100", *v);
        double d = v->get<double>();
        out = static_cast<int>(std::lround(std::clamp(d, 0.0, 100.0)));
        if (d < 0 || d > 100)
            problems.push_back(std::string(key) + ": " + v->dump() + " is outside 0 to 100");
    }
    void Flag(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Wrong(key, "true or false", *v);
        out = v->get<bool>();
    }
    // Keeps "never chosen" apart from false: `out` gets a value only from a real boolean. ToJson
    // and RestoreMute both depend on that difference.
    void Flag(const char* key, std::optional<bool>& out) {
        bool b = false;
        if (Find(key) && Find(key)->is_boolean()) {
            Flag(key, b);
            out = b;
        } else {
            // With no such key this does nothing and reports nothing.
            Flag(key, b); // reports the wrong kind
        }
    }
    template <class E, size_t N>
    void Name(const char* key, const char* const (&names)[N], E& out) {
        const json* v = Find(key);
        if (v && !ReadName(*v, names, out)) Wrong(key, Choices(names), *v);
    }
    void Text(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return;
        // The limit counts bytes, not letters, so accented names reach it sooner.
        if (!v->is_string() || v->get_ref<const std::string&>().size() > kMaxNameBytes)
            return Wrong(key, "a name", *v);
        out = v->get<std::string>();
    }
    // "automatic" (read as "") or the code of one of the languages offered.
    void Language(std::string& out) {
        const json* v = Find("language");
        if (!v) return;
        if (v->is_string()) {
            const std::string& code = v->get_ref<const std::string&>();
            // Nothing is assigned here, so this relies on `out` arriving empty, as it does after
            // Parse has reset the values.
            if (code == "automatic") return;
            for (const LanguageChoice& c : LanguageChoices())
                if (code == c.code) {
                    out = c.code;
                    return;
                }
        }
        std::string expected = "\"automatic\"";
        for (const LanguageChoice& c : LanguageChoices()) expected += std::string(", \"") + c.code + "\"";
        Wrong("language", expected, *v);
    }
    // Each action stands or falls alone: one bad key rejects that action's whole list, while the
    // other actions are still read. A rejected action gets no entry, so KeysOf falls back to its
    // authored keys.
    void Keys(std::map<std::string, std::vector<std::string>>& out) {
        const json* v = Find("keys");
        if (!v) return;
        if (!v->is_object()) return Wrong("keys", "an object of actions and their keys", *v);
        const auto& actions = RebindableActions();
        for (auto it = v->begin(); it != v->end(); ++it) {
            std::string where = "keys." + it.key();
            if (std::find(actions.begin(), actions.end(), it.key()) == actions.end()) {
                problems.push_back(where + ": not an action the settings rebind");
                continue;
            }
            std::vector<std::string> keys;
            bool ok = it->is_array() && !it->empty() && it->size() <= kMaxKeysPerAction;
            if (ok)
                for (const json& k : *it) {
                    // The kind is tested first because asking a JSON value that is not a string
                    // for one throws.
                    ok = k.is_string() && Bindable(k.get<std::string>());
                    if (!ok) break;
                    keys.push_back(k.get<std::string>());
                }
            if (!ok) {
                Wrong(where.c_str(),
                      "a list of 1 to " + std::to_string(kMaxKeysPerAction) +
                          " keyboard keys and mouse buttons",
                      *it);
                continue;
            }
            out[it.key()] = std::move(keys);
        }
    }

private:
    // Null means the key is absent, which the readers pass over in silence; only a value that is
    // present and wrong is reported.
    const json* Find(const char* key) const {
        auto it = doc_.find(key);
        return it == doc_.end() ? nullptr : &*it;
    }
    void Wrong(const char* key, const std::string& expected, const json& found) {
        std::string shown = found.dump();
        // Keeps the warning short: a value of 41 bytes or more is cut to 37 plus three dots, 40 in
        // all.
        if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
        problems.push_back(std::string(key) + ": expected " + expected + ", found " + shown);
    }
    const json& doc_;
};

// A new setting has to be listed here as well as read and written. Otherwise Parse also files it
// under unknown_, and ToJson, which writes those keys last, puts the old value over the player's
// new one.
const char* const kKnownKeys[] = {"version",    "masterVolume", "musicVolume", "effectsVolume", "mute",
                                  "fullscreen", "vsync",        "screenShake", "damageFlash",   "holdToFire",
                                  "controls",   "keys",         "character",   "weapon",        "language"};

} // namespace

float Scale(Strength s) { return s == Strength::Off ? 0.0f : s == Strength::Half ? 0.5f : 1.0f; }

// The codes are what the settings file holds and are compared exactly; each name is written in its
// own language. The list is built on first use and the reference stays valid afterwards.
const std::vector<LanguageChoice>& LanguageChoices() {
    static const std::vector<LanguageChoice> choices{
        {"id", "Bahasa Indonesia"}, {"es", "Español"},  {"pt_BR", "Português (Brasil)"},
        {"de", "Deutsch"},          {"fr", "Français"}, {"en", "English"}};
    return choices;
}

// The reader, Rebind and ApplyPrefs all go by this list: an action left out of it is reported when
// found in a file, cannot be rebound and keeps its authored binding.
const std::vector<std::string>& RebindableActions() {
    static const std::vector<std::string> actions{"move-up", "move-down", "move-left", "move-right", "fire",
                                                  "item1",   "item2",     "item3",     "pause"};
    return actions;
}

// Starts from defaults every time, so nothing of a previously opened file lingers. An empty folder
// leaves the path empty: the settings then live in memory and Save does nothing.
void Preferences::Open(const std::string& folder) {
    values = {};
    unknown_ = json::object();
    fileVersion_ = PlayerSettings::kVersion;
    reported_ = false;
    path_ = folder.empty() ? "" : folder + "/settings.json";
    if (path_.empty()) return;
    // The leftovers of writes that were killed halfway; the file itself is whole either way.
    ew::storage::RemoveStrayTemporaries(path_);

    std::error_code missing;
    // The error code overload returns false instead of throwing when the path cannot be examined.
    if (!std::filesystem::exists(path_, missing)) return; // a first start: nothing chosen yet
    std::vector<uint8_t> bytes;
    // Reading and parsing both report through this one string, so either failure ends in the same
    // branch below. Parse leaves the values untouched on damage, so the defaults set above are
    // what Save then writes.
    std::string damage;
    std::vector<std::string> problems;
    if (ew::storage::ReadFile(path_, bytes, damage, kMaxFileBytes))
        Parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, problems, damage);
    if (!damage.empty()) {
        // Nothing of it can be trusted: it goes aside, for the player to look at, and a sound file
        // takes its place. Each damaged file keeps a dated copy of its own.
        std::string moveError;
        // Has to come before Save, which writes to the same path.
        const std::string aside = ew::storage::MoveAside(path_, ew::storage::DatedSuffix("bad"), moveError);
        ew::log::Warning("settings: " + path_ + " is unusable (" + damage +
                         "); starting with the default settings" +
                         (aside.empty() ? " (" + moveError + ")" : "; the old file is kept as " + aside));
        Save();
        return;
    }
    if (!problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
        ew::log::Warning("settings: " + path_ + ": " + all + "; the rest is used");
    }
}

// Returns false with `damage` filled when the text is not a JSON object, and changes no member
// then. Smaller faults only add to `problems`, whose earlier content is replaced. `damage` has to
// arrive empty, since any text in it counts as failure.
bool Preferences::Parse(std::string_view text, std::vector<std::string>& problems, std::string& damage) {
    json doc;
    std::string error;
    if (!ew::ParseJson(text, "settings.json", doc, error))
        damage = error;
    else if (!doc.is_object())
        damage = "not a JSON object";
    if (!damage.empty()) return false;

    values = {};
    unknown_ = json::object();
    fileVersion_ = PlayerSettings::kVersion;
    Reader r(doc);
    // A missing, fractional or non-positive version is no reason to refuse the file: fileVersion_
    // stays at this game's version and reading goes on.
    if (auto v = doc.find("version"); v == doc.end() || !v->is_number_integer() || v->get<int64_t>() < 1)
        r.problems.push_back("no version number; reading it as version " +
                             std::to_string(PlayerSettings::kVersion));
    else if (v->get<int64_t>() > PlayerSettings::kVersion) {
        // Compared as 64 bits and capped at 2^30, so the cast to int cannot overflow.
        fileVersion_ = static_cast<int>(std::min<int64_t>(v->get<int64_t>(), 1 << 30));
        r.problems.push_back("version " + v->dump() + " is newer than this game's " +
                             std::to_string(PlayerSettings::kVersion) + "; reading what it knows");
    }
    std::string unknown, dropped;
    size_t unknownBytes = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (std::find_if(std::begin(kKnownKeys), std::end(kKnownKeys),
                         [&](const char* k) { return it.key() == k; }) != std::end(kKnownKeys))
            continue;
        // As written: a member of the file's object, indented as the file is.
        const size_t bytes = json::object({{it.key(), *it}}).dump(2).size();
        // Both limits have to hold. A key too large for the remaining bytes is dropped alone; a
        // smaller one after it may still be kept.
        const bool keep = unknown_.size() < kMaxUnknownKeys && unknownBytes + bytes <= kMaxUnknownBytes;
        if (keep) {
            unknown_[it.key()] = *it;
            unknownBytes += bytes;
        }
        // Dumping the key as JSON quotes it and escapes control characters for the warning.
        std::string& list = keep ? unknown : dropped;
        list += (list.empty() ? "" : ", ") + json(it.key()).dump();
    }
    if (!unknown.empty()) r.problems.push_back("unknown keys " + unknown + " (kept as they are)");
    if (!dropped.empty())
        r.problems.push_back("unknown keys " + dropped + " (more than the settings keep: dropped)");

    PlayerSettings& s = values;
    r.Volume("masterVolume", s.masterVolume);
    r.Volume("musicVolume", s.musicVolume);
    r.Volume("effectsVolume", s.effectsVolume);
    r.Flag("mute", s.mute);
    r.Flag("fullscreen", s.fullscreen);
    r.Flag("vsync", s.vsync);
    r.Name("screenShake", kStrengths, s.screenShake);
    r.Name("damageFlash", kStrengths, s.damageFlash);
    r.Flag("holdToFire", s.holdToFire);
    r.Name("controls", kControls, s.controls);
    r.Keys(s.keys);
    r.Text("character", s.character);
    r.Text("weapon", s.weapon);
    r.Language(s.language);
    problems = std::move(r.problems);
    return true;
}

std::string Preferences::Text() const { return ToJson().dump(2) + "\n"; }

// The ordered document keeps keys in the order they are set, so the file has a fixed, readable
// layout.
nlohmann::ordered_json Preferences::ToJson() const {
    const PlayerSettings& s = values;
    nlohmann::ordered_json doc;
    // A newer file's number is kept: version 5 read by a game at version 1 is written back as 5,
    // along with its unknown keys.
    doc["version"] = std::max(fileVersion_, PlayerSettings::kVersion);
    doc["masterVolume"] = s.masterVolume;
    doc["musicVolume"] = s.musicVolume;
    doc["effectsVolume"] = s.effectsVolume;
    // Left out until a choice exists, so that the next start reads it as not chosen rather than as
    // false.
    if (s.mute) doc["mute"] = *s.mute;
    doc["fullscreen"] = s.fullscreen;
    doc["vsync"] = s.vsync;
    doc["screenShake"] = kStrengths[static_cast<int>(s.screenShake)];
    doc["damageFlash"] = kStrengths[static_cast<int>(s.damageFlash)];
    doc["holdToFire"] = s.holdToFire;
    doc["controls"] = kControls[static_cast<int>(s.controls)];
    // Holds only the actions that have an entry of their own; the rest go on following the
    // authored keys.
    doc["keys"] = s.keys;
    doc["character"] = s.character;
    doc["weapon"] = s.weapon;
    doc["language"] = s.language.empty() ? "automatic" : s.language;
    // What a newer version wrote stays, after what this one knows.
    for (auto it = unknown_.begin(); it != unknown_.end(); ++it) doc[it.key()] = *it;
    return doc;
}

// Failure is not returned to the caller. The warning is given once per Open, however often the
// player changes something afterwards, because reported_ stays set.
void Preferences::Save() {
    if (path_.empty()) return;
    std::string text = Text();
    std::string error;
    if (ew::storage::WriteFileAtomic(path_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                     error))
        return;
    if (reported_) return;
    reported_ = true;
    ew::log::Warning("settings: cannot write " + path_ + " (" + error +
                     "); play goes on, and what you change lasts until the game closes");
}

// An entry in the settings replaces the authored keys entirely; it is not added to them. Without
// one, the authored keys are returned minus those a player may not bind. The defaults are filled
// by the first ApplyPrefs, so before that an action without an entry has no keys here.
std::vector<std::string> Preferences::KeysOf(const std::string& action) const {
    if (auto it = values.keys.find(action); it != values.keys.end()) return it->second;
    std::vector<std::string> keys;
    if (auto it = defaults.find(action); it != defaults.end())
        for (const std::string& k : it->second)
            if (Bindable(k)) keys.push_back(k);
    return keys;
}

// Puts `key` first in the action's list and changes only the values; PrefsChanged then binds and
// saves them. Unknown actions and keys that may not be bound are ignored.
void Preferences::Rebind(const std::string& action, const std::string& key) {
    const auto& actions = RebindableActions();
    if (std::find(actions.begin(), actions.end(), action) == actions.end() || !Bindable(key)) return;
    std::vector<std::string> mine = KeysOf(action);
    std::string old = mine.empty() ? "" : mine.front();
    if (old == key) return;
    // The key leaves every other action. One whose first key it was takes this action's old first
    // key in its place (a swap); one that had it as a second key just loses it.
    for (const std::string& other : actions) {
        if (other == action) continue;
        std::vector<std::string> theirs = KeysOf(other);
        auto at = std::find(theirs.begin(), theirs.end(), key);
        if (at == theirs.end()) continue;
        // With fire on "f" and item1 on "1", binding fire to "1" gives item1 "f". There is no swap
        // when the other action already holds the old key, which would then stand in its list
        // twice.
        bool swap = at == theirs.begin() && !old.empty() &&
                    std::find(theirs.begin(), theirs.end(), old) == theirs.end();
        if (swap)
            *at = old;
        else
            theirs.erase(at);
        // From here on the other action has its own entry, even if it followed the authored keys
        // before.
        values.keys[other] = theirs;
    }
    // Binding "b" turns "a", "b" into "b", "a"; binding "d" turns "a", "c" into "d", "c", so a
    // second key survives.
    auto at = std::find(mine.begin(), mine.end(), key);
    if (at != mine.end()) // already a second key of this action: the two change places
        std::iter_swap(mine.begin(), at);
    else if (mine.empty())
        mine.push_back(key);
    else
        mine.front() = key;
    values.keys[action] = mine;
}

Preferences& PrefsOf(ew::World& world) { return world.Service<Preferences>(); }

// Pushes the whole set each time instead of working out what changed, so it can be called again
// after any change.
void ApplyPrefs(ew::World& world) {
    Preferences& prefs = PrefsOf(world);
    ++prefs.applied;
    ew::Input& input = world.GetInput();
    // Has to run before the first Bind below and only once: afterwards the input holds the
    // player's keys, and taking those as defaults would lose the authored ones.
    if (prefs.defaults.empty())
        for (const std::string& action : RebindableActions()) prefs.defaults[action] = input.Keys(action);
    for (const std::string& action : RebindableActions()) {
        // The player's keys come first, then the authored gamepad buttons, which KeysOf leaves
        // out. Without adding them back, binding would take the gamepad away from the action.
        std::vector<std::string> keys = prefs.KeysOf(action);
        for (const std::string& k : prefs.defaults[action])
            if (!Bindable(k)) keys.push_back(k); // the gamepad's buttons stay as authored
        input.Bind(action, std::move(keys));
    }
    const PlayerSettings& s = prefs.values;
    ew::AudioSystem& audio = world.Audio();
    // Percentages become factors: 80 gives 0.8.
    audio.SetMasterVolume(s.masterVolume / 100.0f);
    audio.SetVolume(ew::AudioGroup::Music, s.musicVolume / 100.0f);
    audio.SetVolume(ew::AudioGroup::Effects, s.effectsVolume / 100.0f);
    // The drawn texts follow at once: every label is drawn again in the language chosen.
    ew::language::Choose(s.language.empty() ? ew::language::Automatic()
                                            : std::vector<std::string>{s.language});
}

// Applies before saving, so the change is heard and felt even when the file cannot be written.
void PrefsChanged(ew::World& world) {
    ApplyPrefs(world);
    PrefsOf(world).Save();
}

// Without a remembered choice the flag in the player data stays as it is.
void RestoreMute(const PlayerSettings& prefs, DataManager& data) {
    if (prefs.mute) data.isMute = *prefs.mute;
}

// Restores only what is owned, so the bought flags have to be in place before this runs. A name
// that is unknown or not owned leaves the current selection alone; an owned weapon also clears the
// equipped flag on rows of any other name.
void RestoreEquipment(const PlayerSettings& prefs, DataManager& data) {
    DataManager::ShopData& shop = data.shopData;
    // Works on both tables, since their rows share `name` and `isBuy`. An empty name means nothing
    // was remembered and never matches.
    auto owned = [](const auto& rows, const std::string& name) {
        return !name.empty() && std::any_of(rows.begin(), rows.end(),
                                            [&](const auto& r) { return r.name == name && r.isBuy; });
    };
    // The character's look, health and speed follow selectedCharacter at their first ticks.
    if (owned(shop.characterShop, prefs.character)) shop.selectedCharacter = prefs.character;
    // The weapon holder's first tick makes the equipped row the default weapon.
    if (owned(shop.weaponsShop, prefs.weapon))
        for (auto& row : shop.weaponsShop) row.isEquip = row.name == prefs.weapon;
}

} // namespace game
