// The player's settings file: every choice survives a restart; a damaged file gives the defaults,
// one warning and a dated .bad copy, and never touches the save file; unknown keys and a newer version are
// reported and kept; a folder that cannot be written is reported once; rebinding swaps keys; the
// remembered character and weapon come back only when owned.

#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "data/SaveLoadManager.h"
#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

namespace fs = std::filesystem;
using game::ControlsChoice;
using game::PlayerSettings;
using game::Preferences;
using game::Strength;

// Reads the raw bytes, in binary mode so that line endings stay as written. A file that cannot be
// opened gives an empty string rather than an error, so a test that compares two reads must first
// rule that out.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Keeps the text of each captured line that is not Info. Errors count as well as warnings, so a
// test that expects exactly one warning also fails on a stray error.
std::vector<std::string> Warnings(const ew::LogCapture& log) {
    std::vector<std::string> out;
    for (const ew::LogLine& l : log.Lines())
        if (l.level != ew::LogLevel::Info) out.push_back(l.text);
    return out;
}

/// Every setting away from its default.
PlayerSettings Chosen() {
    PlayerSettings s;
    s.masterVolume = 70;
    s.musicVolume = 0;
    s.effectsVolume = 40;
    // Mute is an optional, so true here differs from "no choice" as well as from false.
    s.mute = true;
    s.fullscreen = true;
    s.vsync = false;
    s.screenShake = Strength::Half;
    s.damageFlash = Strength::Off;
    s.holdToFire = false;
    s.controls = ControlsChoice::Gamepad;
    // The map holds just the rebound actions, each with its whole key list in order. One entry has
    // two keys and one has a single key, so both list lengths go through the file.
    s.keys["move-up"] = {"i", "up"};
    s.keys["fire"] = {"space"};
    s.character = "Ninja";
    s.weapon = "Uzi";
    s.language = "pt_BR";
    return s;
}

// Gives each test its own temporary folder and log capture, so neither files nor warnings leak
// from one test to the next.
class SettingsFile : public ::testing::Test {
protected:
    fs::path Folder() const { return dir.Path() / "config"; }
    fs::path File() const { return Folder() / "settings.json"; }
    void Write(const std::string& text) const { dir.Write("config/settings.json", text); }
    /// The damaged files kept aside, settings.json.bad-DATE.
    std::vector<fs::path> BadCopies() const {
        // The iterator throws when the folder does not exist, so call this only after something
        // such as Write has made it. Searching backwards from position 0 can match only at the
        // start, which makes rfind a prefix test; the date after the prefix is not checked.
        std::vector<fs::path> copies;
        for (const auto& e : fs::directory_iterator(Folder()))
            if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) copies.push_back(e.path());
        return copies;
    }
    test::TempDir dir;
    // Collects for the whole test. Counts taken later in a test therefore include the lines of
    // every earlier step.
    ew::LogCapture log;
};

// Saves through one Preferences and reads through another, so the values can only have travelled
// by way of the file.
TEST_F(SettingsFile, EveryChoiceSurvivesARestart) {
    Preferences first;
    first.Open(Folder().string());
    EXPECT_EQ(first.values, PlayerSettings{}) << "a first start: the defaults";
    EXPECT_FALSE(fs::exists(File())) << "nothing is written before a choice";
    first.values = Chosen();
    first.Save();

    Preferences again;
    again.Open(Folder().string());
    EXPECT_EQ(again.values, Chosen());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Warnings(log).empty()) << Warnings(log).front();
    // A result of 0 means the file starts with exactly this text: the version comes first and the
    // indent is two spaces. On failure rfind gives npos instead.
    EXPECT_EQ(Slurp(File()).rfind("{\n  \"version\": 1,", 0), 0u) << Slurp(File());
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores. The text is a std::string because one case contains zero bytes.
struct DamagedCase {
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument type and prints the name in place of the raw, partly binary,
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// SettingsFile already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DamagedFile : public SettingsFile, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, GivesTheDefaultsOneWarningAndABadCopyAndLeavesTheSaveAlone) {
    // A save beside it, whose bytes must not change.
    const fs::path data = dir.Path() / "data";
    // This must come before SavePlayer, or the save would not land in the temporary folder.
    ew::storage::SetDataDir(data.string());
    game::DataManager dm;
    dm.shopData.coin = 321;
    game::SaveLoadManager::SavePlayer(dm);
    const std::string save = Slurp(data / "SaveFile.sav");
    // Without this check, two failed reads would both be empty and the comparison at the end would
    // pass without proving anything.
    ASSERT_FALSE(save.empty());

    Write(GetParam().text);
    Preferences prefs;
    prefs.Open(Folder().string());
    EXPECT_EQ(prefs.values, PlayerSettings{});
    std::vector<std::string> warnings = Warnings(log);
    // ASSERT rather than EXPECT, because the next lines index the first element. The same holds
    // for the count of bad copies below.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(File().string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("unusable"), std::string::npos) << warnings[0];
    ASSERT_EQ(BadCopies().size(), 1u);
    EXPECT_EQ(Slurp(BadCopies()[0]), GetParam().text) << "the damaged file, kept aside";
    Preferences next; // and a sound file in its place: the next start has nothing to say
    next.Open(Folder().string());
    // The capture still holds the warning from the first Open, so a total of one means that the
    // second Open added none.
    EXPECT_EQ(Warnings(log).size(), 1u);
    EXPECT_EQ(Slurp(data / "SaveFile.sav"), save);
}

// Empty and CutShort are not valid JSON, while NotAnObject and Null parse but are not objects; all
// must be treated alike. Binary passes its length of 10 because the text ends in two zero bytes,
// at which a plain C string would stop.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamagedCase{"Empty", ""},
                                           DamagedCase{"CutShort", "{\"version\": 1, \"masterVolume\": 8"},
                                           DamagedCase{"NotAnObject", "[1, 2, 3]"},
                                           DamagedCase{"Null", "null"},
                                           DamagedCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)}),
                         [](const auto& c) { return std::string(c.param.name); });

// A file that parses to an object is never set aside as damaged. Each bad entry is dropped or
// corrected alone, and all complaints are gathered into one warning.
TEST_F(SettingsFile, UnknownKeysANewerVersionAndWrongValuesAreReportedAndTheRestIsUsed) {
    Write(R"({"version": 4, "masterVolume": 30, "musicVolume": 250, "effectsVolume": "loud", "sparkles": [1],
              "screenShake": "off", "damageFlash": "wobbly", "keys": {"move-up": ["k"], "fire": ["pad:a"],
              "jump": ["space"]}, "mute": 1, "weapon": "Rifle", "theme": "dark"})");
    Preferences prefs;
    prefs.Open(Folder().string());
    std::vector<std::string> warnings = Warnings(log);
    ASSERT_EQ(warnings.size(), 1u) << "one warning for the file";
    // Each piece stands for one kind of complaint: the version, the unknown top-level keys listed
    // together, a number out of range, wrong types, an unknown word, a gamepad button given as a
    // key, and an action that does not exist.
    for (const char* named : {"version 4", "\"sparkles\", \"theme\"", "musicVolume", "effectsVolume",
                              "damageFlash", "keys.fire", "keys.jump", "mute", "the rest is used"})
        EXPECT_NE(warnings[0].find(named), std::string::npos) << named << " in " << warnings[0];
    EXPECT_EQ(prefs.values.masterVolume, 30);
    EXPECT_EQ(prefs.values.musicVolume, 100) << "held to 0..100";
    EXPECT_EQ(prefs.values.effectsVolume, 100) << "the default";
    EXPECT_EQ(prefs.values.screenShake, Strength::Off);
    EXPECT_EQ(prefs.values.damageFlash, Strength::Full);
    // Only the good entry is kept. The rejected fire binding leaves no empty list behind, which
    // would read as an action without keys.
    EXPECT_EQ(prefs.values.keys, (std::map<std::string, std::vector<std::string>>{{"move-up", {"k"}}}));
    // The number 1 is not taken as true; the setting stays unset.
    EXPECT_FALSE(prefs.values.mute.has_value());
    EXPECT_EQ(prefs.values.weapon, "Rifle");
    EXPECT_TRUE(BadCopies().empty());

    // Written again, what this version does not know stays as it was.
    prefs.values.masterVolume = 50;
    prefs.Save();
    // Parsed again from disk, so this checks what was written and not what is in memory. The
    // version stays 4 and is not lowered to 1.
    ew::json saved = ew::json::parse(Slurp(File()));
    EXPECT_EQ(saved["version"], 4);
    EXPECT_EQ(saved["sparkles"], ew::json::array({1}));
    EXPECT_EQ(saved["theme"], "dark");
    EXPECT_EQ(saved["masterVolume"], 50);
}

// An empty string in memory means automatic, but the file must say "automatic" or leave the key
// out: an empty string written there is reported like any unknown name. Names are case-sensitive,
// so "de" is accepted and "DE" is not.
TEST_F(SettingsFile, TheLanguageIsAutomaticUnlessAKnownOneIsNamed) {
    const struct {
        const char* file;
        const char* language;
        bool reported;
    } cases[] = {
        {R"({"version": 1, "masterVolume": 50})", "", false}, // a file from before the setting
        {R"({"version": 1, "language": "automatic"})", "", false},
        {R"({"version": 1, "language": "de"})", "de", false},
        {R"({"version": 1, "language": "pt_BR"})", "pt_BR", false},
        {R"({"version": 1, "language": "DE"})", "", true},
        {R"({"version": 1, "language": "tlh"})", "", true},
        {R"({"version": 1, "language": ""})", "", true},
        {R"({"version": 1, "language": 7})", "", true},
        {R"({"version": 1, "language": ["de"]})", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file);
        // A capture for this case alone, so that the expected count is 0 or 1 and does not grow
        // from case to case.
        ew::LogCapture lines;
        Preferences prefs;
        prefs.Open(Folder().string());
        EXPECT_EQ(prefs.values.language, c.language);
        std::vector<std::string> warnings = Warnings(lines);
        EXPECT_EQ(warnings.size(), c.reported ? 1u : 0u);
        // The count above is only an EXPECT and lets the test go on, so the list may be empty
        // here.
        if (c.reported && !warnings.empty()) {
            // Compares just the start of the list of accepted values, so languages added further
            // on do not break the test.
            EXPECT_NE(warnings[0].find("language: expected \"automatic\", \"id\""), std::string::npos)
                << warnings[0];
        }
        EXPECT_TRUE(BadCopies().empty());
    }
}

TEST_F(SettingsFile, AFolderThatCannotBeWrittenIsReportedOnceAndTheChoicesStay) {
    // A regular file takes the place of a parent folder, so creating "blocked/config" fails
    // whatever rights the user running the test has.
    dir.Write("blocked", "a file where the folder should be");
    Preferences prefs;
    prefs.Open((dir.Path() / "blocked" / "config").string());
    prefs.values.masterVolume = 20;
    prefs.Save();
    prefs.values.masterVolume = 10;
    prefs.Save();
    std::vector<std::string> warnings = Warnings(log);
    // Two saves failed but only one line was logged, so a player moving a slider does not fill the
    // log.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot write"), std::string::npos) << warnings[0];
    EXPECT_EQ(prefs.values.masterVolume, 10);
}

// An empty folder name turns storage off: Save then does nothing and logs nothing, and values
// still work in memory.
TEST(SettingsWithoutAFile, NeitherReadNorWrite) {
    test::TempDir dir;
    ew::LogCapture log;
    Preferences prefs;
    prefs.Open("");
    prefs.values.masterVolume = 5;
    prefs.Save();
    EXPECT_EQ(prefs.Path(), "");
    EXPECT_TRUE(Warnings(log).empty());
}

// Binding a key in place of an action's first key: an action whose first key it was gets that old
// first key, one that had it as a second key only loses it.
struct RebindCase {
    const char* name;
    const char* action;
    const char* key;
    std::map<std::string, std::vector<std::string>> after; // the actions that changed
};

void PrintTo(const RebindCase& c, std::ostream* os) { *os << c.name; }

class Rebind : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebind, SwapsSoNoKeyDoesTwoThings) {
    Preferences prefs;
    // The defaults are set by hand and no folder is opened, so the result depends on this table
    // alone. values.keys starts out empty.
    prefs.defaults = {{"move-up", {"w", "up", "pad:dpup"}},
                      {"move-down", {"s", "down"}},
                      {"fire", {"mouse:left"}},
                      {"item1", {"1", "pad:a"}},
                      {"pause", {"escape", "p"}}};
    prefs.Rebind(GetParam().action, GetParam().key);
    // Compares the whole map, so an action that was changed without need fails the test too.
    EXPECT_EQ(prefs.values.keys, GetParam().after);
}

// In AnotherActionsKey, move-up takes "s" and its old first key "w" goes to move-down, giving
// {"s", "up"} and {"w", "down"}. Gamepad entries such as "pad:dpup" are left out of the stored
// lists. The same key, a gamepad button or an unknown action changes nothing, so the map stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rebind,
    ::testing::Values(
        RebindCase{"AFreeKey", "move-up", "i", {{"move-up", {"i", "up"}}}},
        RebindCase{"TheSameKey", "move-up", "w", {}},
        RebindCase{
            "AnotherActionsKey", "move-up", "s", {{"move-up", {"s", "up"}}, {"move-down", {"w", "down"}}}},
        RebindCase{"ItsOwnSecondKey", "move-up", "up", {{"move-up", {"up", "w"}}}},
        RebindCase{"AMouseButton", "item1", "mouse:left", {{"item1", {"mouse:left"}}, {"fire", {"1"}}}},
        RebindCase{"ASecondKeyOfAnother", "fire", "p", {{"fire", {"p"}}, {"pause", {"escape"}}}},
        RebindCase{"NoGamepadButtons", "fire", "pad:a", {}}, RebindCase{"NoSuchAction", "jump", "j", {}}),
    [](const auto& c) { return std::string(c.param.name); });

// The remembered character and weapon, at the start of the play scene after the save was read.
struct EquipCase {
    const char* name;
    const char* character;
    const char* weapon;
    // Fed into the last field of the Scout and Uzi rows below, the one that says whether the
    // player owns them.
    bool ownsScout, ownsUzi;
    const char* selected;
    const char* equippedWeapon;
};

void PrintTo(const EquipCase& c, std::ostream* os) { *os << c.name; }

class Remembered : public ::testing::TestWithParam<EquipCase> {};

TEST_P(Remembered, ComeBackOnlyWhenOwned) {
    const EquipCase& c = GetParam();
    game::DataManager dm;
    auto& shop = dm.shopData;
    // The state as the save left it: Ranger selected and Pistol equipped. The cases that restore
    // nothing must end here again.
    shop.selectedCharacter = "Ranger";
    shop.characterShop = {{"Ranger", 0, 100, 5, true, true}, {"Scout", 0, 80, 7, false, c.ownsScout}};
    shop.weaponsShop = {{"Pistol", 0, true, true}, {"Uzi", 0, false, c.ownsUzi}};
    PlayerSettings prefs;
    prefs.character = c.character;
    prefs.weapon = c.weapon;
    game::RestoreEquipment(prefs, dm);
    EXPECT_EQ(shop.selectedCharacter, c.selected);
    // Checks every row, so equipping Uzi must also clear the flag on Pistol; two equipped weapons
    // would fail.
    for (const auto& row : shop.weaponsShop) EXPECT_EQ(row.isEquip, row.name == c.equippedWeapon) << row.name;
}

// Character and weapon are judged separately: OnlyTheWeapon keeps Ranger because Scout is not
// owned, yet still equips Uzi. An empty name or one without a row leaves the current choice alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Remembered,
    ::testing::Values(EquipCase{"Owned", "Scout", "Uzi", true, true, "Scout", "Uzi"},
                      EquipCase{"NotOwned", "Scout", "Uzi", false, false, "Ranger", "Pistol"},
                      EquipCase{"NoneYet", "", "", true, true, "Ranger", "Pistol"},
                      EquipCase{"NoSuchRow", "Ghost", "Bow", true, true, "Ranger", "Pistol"},
                      EquipCase{"OnlyTheWeapon", "Scout", "Uzi", false, true, "Ranger", "Uzi"}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
