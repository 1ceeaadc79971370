// Bad input at every door of the executable: damaged save files, content with each kind of mistake,
// wrong command-line arguments and bad scenario lines. Each gives a clear message and a non-zero
// exit, never a crash (an exit by a signal).

#include "data/SaveLoadManager.h"
#include "engine/storage/Nrbf.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The status is what pclose returns, not an exit code. It has to go through WIFEXITED and
// WEXITSTATUS, which is also what lets a test tell a signal from an ordinary exit. Comparing it
// with 0 directly is right only for success.
struct Outcome {
    int status = -1;
    std::string output; // stdout and stderr together
};

/// `edgewave ARGS` (or, with `game` false, the command ARGS) with its output.
Outcome RunGame(const std::string& args, const std::string& input = "/dev/null", bool game = true) {
    // Both outputs go into the one pipe, so a test sees them as a single text. Standard input is
    // /dev/null unless a caller names a file, so a program that reads it gets the end at once and
    // does not wait for a terminal.
    std::string cmd =
        (game ? std::string(EDGEWAVE_TEST_BINARY_DIR) + "/edgewave " : "") + args + " 2>&1 <" + input;
    // The pipe is owned here so that it is closed if storing the output throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    Outcome o;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) o.output.append(buf.data(), n);
    // The owner gives the pipe up first, so it is closed once, and by the call whose result is
    // kept.
    o.status = pclose(pipe.release());
    return o;
}

// A refusal has three parts: the program ended by itself, with a non-zero code, and said what was
// wrong. The message may stand anywhere in the output. A failed ASSERT leaves this function only,
// so the calling test goes on.
void ExpectCleanRefusal(const Outcome& o, const std::string& message) {
    ASSERT_FALSE(WIFSIGNALED(o.status)) << "killed by signal " << WTERMSIG(o.status) << "\n" << o.output;
    ASSERT_TRUE(WIFEXITED(o.status)) << o.output;
    EXPECT_NE(WEXITSTATUS(o.status), 0) << o.output;
    EXPECT_NE(o.output.find(message), std::string::npos) << "expected \"" << message << "\" in:\n"
                                                         << o.output;
}

// Binary, because saves are compared byte by byte. A file that cannot be opened gives an empty
// string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// `inner` inside `depth` arrays: "[[[...inner...]]]".
std::string Nested(size_t depth, const std::string& inner = "") {
    // Nested(2, "1") is "[[1]]". Without an inner text the deepest array is empty, so the brackets
    // alone make a valid JSON value and the depth is the one thing left to refuse.
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

/// `text` `times` over.
std::string Repeated(size_t times, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

/// A file's text (a save as JSON, a scenario script), and what the refusal of it says.
struct TextCase {
    // Also the name of the test, so it may hold only letters and digits and must differ from the
    // others in its list.
    const char* name;
    std::string text;
    const char* message;
};
// googletest finds this by the type of the argument and prints it for a failed case. Without it,
// the report would show the bytes of the case, which say little to a reader.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------- content

struct ContentCase {
    // Says which case failed; it has no part in how the content is damaged.
    const char* name;
    const char* file;
    std::string text; ///< the file's new text, or with `from` what replaces that text in the real file
    // A part of the message that must appear, often the path of the file or the name of the field
    // at fault, so that a reader can find the mistake.
    const char* message;
    // Null means the whole file is replaced by text. Otherwise the rest of the real file stays
    // valid and the mistake is the only thing wrong with it.
    const char* from = nullptr;
    bool missing = false; ///< the file is removed
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

/// A copy of the game's content with one file damaged as the case says.
struct DamagedContent {
    // Lives as long as this object, which a test therefore has to keep until its last run of the
    // game is over.
    test::TempDir dir;
    explicit DamagedContent(const ContentCase& c) {
        // The whole content is copied, so everything but the one file is good and the refusal can
        // come from nothing else. The game's own folder is not touched.
        fs::copy(test::GameContentDir(), dir.Path() / "content", fs::copy_options::recursive);
        fs::path p = dir.Path() / "content" / c.file;
        if (c.missing) {
            fs::remove(p);
            return;
        }
        std::string text = c.text;
        // Changes the first place where the old text stands and leaves later ones alone. If the
        // game's content no longer holds that text, the case fails here with the reason, instead
        // of sending an undamaged file on to the test.
        if (c.from) {
            text = Slurp(p);
            size_t at = text.find(c.from);
            EXPECT_NE(at, std::string::npos) << c.from << " is not in " << c.file;
            if (at != std::string::npos) text.replace(at, std::string(c.from).size(), c.text);
        }
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the game opens it.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Path() const { return (dir.Path() / "content").string(); }
};

class BadContent : public ::testing::TestWithParam<ContentCase> {};

// The same mistake has to be caught by the check and by a run, with the same message. A fresh data
// folder keeps an old save out of it.
TEST_P(BadContent, IsNamedAndRefused) {
    const ContentCase& c = GetParam();
    DamagedContent content(c);
    test::TempDir data;
    // Both doors: the content check (which has nothing to say of a file that is not there), and a
    // headless run starting in the play scene.
    if (!c.missing) ExpectCleanRefusal(RunGame("--check-content --content " + content.Path()), c.message);
    ExpectCleanRefusal(RunGame("--headless --frames 5 --scene PlayScene --content " + content.Path() +
                               " --data-dir " + data.Path().string()),
                       c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        ContentCase{"NotJson", "scenes/PlayScene.json", "{\"version\": 1, \"objects\": [",
                    "scenes/PlayScene.json"},
        ContentCase{"Empty", "scenes/PlayScene.json", "", "scenes/PlayScene.json"},
        ContentCase{"NotAnObject", "scenes/PlayScene.json", "[1, 2, 3]", "scenes/PlayScene.json"},
        ContentCase{"NoVersion", "scenes/PlayScene.json", R"({"objects": []})", "version"},
        ContentCase{"FutureVersion", "scenes/PlayScene.json", R"({"version": 99, "objects": []})", "version"},
        ContentCase{"UnknownComponent", "scenes/PlayScene.json",
                    R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Teleporter"}]}]})",
                    "Teleporter"},
        ContentCase{
            "UnknownField", "scenes/PlayScene.json",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Camera", "orthoSize": 3}]}]})",
            "orthoSize"},
        ContentCase{
            "WrongFieldType", "scenes/PlayScene.json",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Camera", "orthographicSize": "big"}]}]})",
            "orthographicSize"},
        ContentCase{"MissingTemplate", "scenes/PlayScene.json",
                    R"({"version": 1, "objects": [{"template": "templates/nowhere"}]})", "templates/nowhere"},
        ContentCase{
            "BadReference", "scenes/PlayScene.json",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Cam", "target": "/Nobody"}]}]})",
            "A"},
        ContentCase{"NumberTooLarge", "scenes/PlayScene.json",
                    R"({"version": 1, "objects": [{"name": "A", "position": [1e999999, 0]}]})",
                    "not valid JSON"},
        ContentCase{"MissingScene", "scenes/PlayScene.json", "", "PlayScene", nullptr, true},
        ContentCase{"BrokenTemplate", "templates/enemies/grunt.json", "{\"version\": 1, \"root\": 5}",
                    "templates/enemies/grunt"},
        ContentCase{"BadSettings", "settings.json", "{\"version\": 1, \"physicsStep\": \"fast\"}",
                    "settings.json"},
        ContentCase{"NestedTooDeep", "scenes/PlayScene.json",
                    R"({"version": 1, "objects": [{"name": "A", "position": )" + Nested(150000) + "}]}",
                    "scenes/PlayScene.json:1:115: nested deeper than 64"},
        ContentCase{"TestHoldsANumber", "anim/enemies/grunt.json", R"("test": 7)",
                    "transitions[0]: conditions[0]: test: expected one of True, False", R"("test": "True")"},
        ContentCase{"FloatTestOnABool", "anim/enemies/grunt.json", R"("test": 2)",
                    "test \"Greater\" does not fit the bool parameter", R"("test": "True")"},
        ContentCase{
            "NegativeDrag", "templates/player.json", R"("linearDrag": -1)",
            "/Player: Rigidbody2D: linearDrag: expected a number from 0 to 10000, found a number (-1)",
            R"("linearDrag": 8)"},
        ContentCase{"NegativeMass", "templates/player.json", R"("mass": -1)",
                    "Rigidbody2D: mass: expected a number from 0.001 to 1000000", R"("mass": 1)"},
        ContentCase{"ZeroRadius", "templates/player.json", R"("radius": 0)",
                    "CircleCollider2D: radius: expected a number from 0.001 to 10000", R"("radius": 0.4)"},
        ContentCase{"NegativeRadius", "templates/enemies/grunt.json", R"("radius": -0.38)",
                    "CircleCollider2D: radius: expected a number from 0.001 to 10000", R"("radius": 0.38)"},
        ContentCase{"NaNSpelledOut", "templates/player.json", R"("linearDrag": "NaN")",
                    "linearDrag: expected a number, found a string (\"NaN\")", R"("linearDrag": 8)"},
        ContentCase{"BeyondAFloat", "templates/player.json", R"("linearDrag": 1e39)",
                    "linearDrag: expected a number from 0 to 10000", R"("linearDrag": 8)"},
        ContentCase{"InfiniteRotation", "templates/player.json", R"("name": "Player", "rotation": 1e300)",
                    "/Player: rotation: expected a finite number", R"("name": "Player")"},
        ContentCase{"EnumOutOfRange", "templates/player.json", R"("bodyType": 12345)",
                    "bodyType: expected one of Dynamic, Kinematic, Static (or its number), found a number "
                    "(12345)",
                    R"("bodyType": "Dynamic")"},
        ContentCase{"TemplateIncludesItself", "templates/enemies/grunt.json",
                    R"("children": [{"template": "templates/enemies/grunt"}, )",
                    "template templates/enemies/grunt includes itself", R"("children": [)"},
        ContentCase{"AssetNameTooLong", "templates/player.json",
                    R"("sprite": "art/)" + std::string(300, 'a') + R"(.png")",
                    "/Player/Look/Ranger: SpriteRenderer: sprite: cannot open asset art/aaa",
                    R"("sprite": "art/characters/ranger/idle.png")"},
        ContentCase{"SpeckRadius", "templates/player.json", R"("radius": 1e-20)",
                    "CircleCollider2D: radius: expected a number from 0.001 to 10000", R"("radius": 0.4)"},
        ContentCase{"VastRadius", "templates/player.json", R"("radius": 1e38)",
                    "CircleCollider2D: radius: expected a number from 0.001 to 10000", R"("radius": 0.4)"},
        ContentCase{"VastMass", "templates/player.json", R"("mass": 1e38)",
                    "Rigidbody2D: mass: expected a number from 0.001 to 1000000", R"("mass": 1)"},
        ContentCase{"SpeckCamera", "templates/camera.json", R"("orthographicSize": 1e-38)",
                    "Camera: orthographicSize: expected a number from 0.001 to 10000",
                    R"("orthographicSize": 6.5)"},
        ContentCase{"VastCamera", "templates/camera.json", R"("orthographicSize": 3e38)",
                    "Camera: orthographicSize: expected a number from 0.001 to 10000",
                    R"("orthographicSize": 6.5)"},
        ContentCase{"VastCharacterSpeed", "data/DataManager.json", R"("defaultSpeed": 3e38)",
                    "defaultSpeed: expected a number from 0 to 1000", R"("defaultSpeed": 5)"},
        ContentCase{"VastObstacle", "templates/arena.json", R"("radius": 3e38)",
                    "/Arena/Rocks/Rock: CircleCollider2D: radius: expected a number from 0.001 to 10000",
                    R"("radius": 0.42)"},
        ContentCase{"BeyondTheWorld", "templates/player.json", R"("name": "Player", "position": [3e38, 0])",
                    "/Player: position: expected numbers from -100000 to 100000", R"("name": "Player")"},
        ContentCase{"VastTurn", "templates/player.json", R"("name": "Player", "rotation": 3e38)",
                    "/Player: rotation: expected a number from -1000000 to 1000000", R"("name": "Player")"},
        ContentCase{"TenThousandBodiesOnOneObject", "templates/player.json",
                    R"("components": [)" + Repeated(10001, R"({"type": "Rigidbody2D"}, )"),
                    "templates/player.json: /Player: 10005 components, more than the 64 an object may hold",
                    R"("components": [)"},
        ContentCase{"TooManyChildren", "templates/player.json",
                    R"("children": [)" + Repeated(10001, R"({"name": "Speck"}, )"),
                    "templates/player.json: /Player: 10004 children, more than the 10000 an object may hold",
                    R"("children": [)"},
        // A use of a template that sets a value of its copy, checked as any value is.
        ContentCase{"SetOnAMissingChild", "scenes/PlayScene.json", R"("Titel#Text": {"text": "Shotgun"})",
                    "/Canvas/Screens/Shop/Pages/Weapons/Card1: set: Titel#Text: no child \"Titel\" of "
                    "/Canvas/Screens/Shop/Pages/Weapons/Card1",
                    R"("Title#Text": {"text": "Shotgun"})"},
        ContentCase{"SetOnAMissingComponent", "scenes/PlayScene.json", R"("Title#Txt": {"text": "Shotgun"})",
                    "/Canvas/Screens/Shop/Pages/Weapons/Card1: set: Title#Txt: no component \"Txt\" on "
                    "/Canvas/Screens/Shop/Pages/Weapons/Card1/Title",
                    R"("Title#Text": {"text": "Shotgun"})"},
        ContentCase{
            "SetAnUnknownField", "scenes/PlayScene.json", R"("Title#Text": {"txt": "Shotgun"})",
            "/Canvas/Screens/Shop/Pages/Weapons/Card1: set: Title#Text: unknown field \"txt\" of Text",
            R"("Title#Text": {"text": "Shotgun"})"},
        ContentCase{"SetTheWrongKind", "scenes/PlayScene.json", R"("Title#Text": {"text": 7})",
                    "/Canvas/Screens/Shop/Pages/Weapons/Card1: set: Title#Text: text: expected a string, "
                    "found a number (7)",
                    R"("Title#Text": {"text": "Shotgun"})"},
        ContentCase{"SetBeyondTheWorld", "scenes/PlayScene.json",
                    R"("Title": {"position": [3e38, 0]}, "Title#Text": {"text": "Shotgun"})",
                    "/Canvas/Screens/Shop/Pages/Weapons/Card1: set: Title: position: expected numbers from "
                    "-100000 to 100000",
                    R"("Title#Text": {"text": "Shotgun"})"}));

// A scene named by name (the start scene, a button's call that loads one) is checked to be there:
// play refuses it only when it gets that far.
class SceneName : public ::testing::TestWithParam<ContentCase> {};

TEST_P(SceneName, IsCheckedToBeThere) {
    DamagedContent content(GetParam());
    ExpectCleanRefusal(RunGame("--check-content --content " + content.Path()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneName,
    ::testing::Values(
        ContentCase{"StartScene", "settings.json", R"("startScene": "Nowhere")",
                    "settings.json: startScene: no scene \"Nowhere\" (the scenes: Menu, PlayScene)",
                    R"("startScene": "Menu")"},
        ContentCase{"MenuButton", "scenes/Menu.json", R"("argument": "PlayScen")",
                    ": Button: onClick[0]: argument: no scene \"PlayScen\" (the scenes: Menu, "
                    "PlayScene)",
                    R"("argument": "PlayScene")"}),
    [](const auto& c) { return std::string(c.param.name); });

// Every enumeration field takes only its declared values, by name or number.
struct EnumCase {
    // Must be a name the error gives in front of "expected one of". It is also the name of the
    // test, so a field can appear once in the list.
    const char* field;
    std::string scene; // a scene with the field at 12345
    // Further files the scene refers to, by path. It is empty when the field belongs to the
    // component in the scene itself.
    std::map<std::string, std::string> files;
};
void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.field; }

class EnumField : public ::testing::TestWithParam<EnumCase> {};

// Loads the scene inside the test program instead of starting the executable. The errors are
// joined into one text, so their number and order do not matter; both the list of permitted values
// and the refused number must be mentioned.
TEST_P(EnumField, RefusesANumberOutsideItsValues) {
    const EnumCase& c = GetParam();
    std::string all;
    for (const std::string& e : test::LoadErrors(c.scene, {}, c.files)) all += e + "\n";
    EXPECT_NE(all.find(std::string(c.field) + ": expected one of "), std::string::npos) << all;
    EXPECT_NE(all.find("found a number (12345)"), std::string::npos) << all;
}

// Wraps one component in the smallest scene around it: a version and a single object named A. The
// argument must be a complete JSON object, as it is pasted in without a check.
std::string OneComponent(const std::string& component) {
    return R"({"version": 1, "objects": [{"name": "A", "components": [)" + component + "]}]}";
}
// The controller it names is not a file of the game: the cases that use this scene supply
// anim/x.json themselves, with the mistake inside it.
const std::string kAnimator = OneComponent(R"({"type": "Animator", "controller": "anim/x.json"})");

// The last three fields sit in a file the component points to, not in the component. The animator
// cases therefore share one scene and differ in the controller, which is otherwise complete, so
// that the number is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnumField,
    ::testing::Values(
        EnumCase{"bodyType", OneComponent(R"({"type": "Rigidbody2D", "bodyType": 12345})"), {}},
        EnumCase{"fillMethod", OneComponent(R"({"type": "Image", "fillMethod": 12345})"), {}},
        EnumCase{"alignment", OneComponent(R"({"type": "Text", "alignment": 12345})"), {}},
        EnumCase{"weaponType", OneComponent(R"({"type": "Weapon", "weaponType": 12345})"), {}},
        EnumCase{"itemType", OneComponent(R"({"type": "Item", "itemType": 12345})"), {}},
        EnumCase{
            "kind",
            kAnimator,
            {{"anim/x.json",
              R"({"version": 1, "parameters": [{"name": "p", "kind": 12345}], "states": [{"name": "A"}]})"}}},
        EnumCase{"test",
                 kAnimator,
                 {{"anim/x.json", R"({"version": 1, "parameters": [{"name": "p"}], "states": [{"name": "A"}],
                     "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "p", "test": 12345}]}]})"}}},
        EnumCase{"controllerType",
                 OneComponent(R"({"type": "SaveNotice", "dataManager": "data/x.json"})"),
                 {{"data/x.json", R"({"version": 1, "controller": {"controllerType": 12345}})"}}}),
    [](const auto& c) { return std::string(c.param.field); });

// ---------------------------------------------------------------- save files

/// The bytes of a save file holding one object of `className` with `members`, as the game writes it.
std::string SaveBytes(const std::vector<ew::nrbf::ArrayMember>& members,
                      const std::string& className = "ManagerData") {
    // Writes through the general writer and not through the game's own encoder, which takes only a
    // ManagerData. That is what allows a member of the wrong type, a missing one or another class
    // name in a stream that is otherwise well formed.
    const std::vector<uint8_t> b =
        ew::nrbf::WriteClassOfArrays(game::SaveLoadManager::kLibraryName, className, members);
    return std::string(b.begin(), b.end());
}

// The four lists have different lengths, 7, 5, 4 and 3, and mixed values, so members swapped or
// cut on the way would show in the output of the save tool.
const game::ManagerData kGoodData = [] {
    game::ManagerData d;
    d.state = {true, false, true, false, false, false, true};
    d.charactersState = {true, false, false, false, true};
    d.stats = {4321, 77, 3, 0};
    d.statsItem = {2, 0, 1};
    return d;
}();

std::string GoodSave() {
    // The game's own encoder, so the damaged saves start from exactly what a player's file would
    // hold for this data.
    const std::vector<uint8_t> b = game::SaveLoadManager::Encode(kGoodData);
    return std::string(b.begin(), b.end());
}

/// The good save's members, with `name`'s values replaced by `values` (or left out without them).
std::vector<ew::nrbf::ArrayMember>
GoodMembersBut(const std::string& name,
               std::optional<std::variant<std::vector<bool>, std::vector<int32_t>>> values) {
    // Starts from the full list of good members, so that just the named one differs. A name that
    // matches none returns the list unchanged, which the case with another class name uses.
    std::vector<ew::nrbf::ArrayMember> members{{"state", kGoodData.state},
                                               {"charactersState", kGoodData.charactersState},
                                               {"stats", kGoodData.stats},
                                               {"statsItem", kGoodData.statsItem}};
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it->name == name) {
            // No value means the member is left out altogether, which is a different mistake from
            // an empty list.
            if (values)
                it->values = *values;
            else
                members.erase(it);
            // Erasing makes the iterator invalid, so the loop has to end here.
            break;
        }
    return members;
}

/// `edgewave save show` of a data folder holding `bytes` as its save file.
Outcome ShowSave(const test::TempDir& data, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the tool started next finds the
    // complete file. Binary mode stores the bytes unchanged.
    std::ofstream(data.Path() / "SaveFile.sav", std::ios::binary) << bytes;
    return RunGame("save show --data-dir " + data.Path().string());
}

// The door every damaged save below is tried at lets a good save through, shown as JSON.
TEST(GoodSave, IsShownByTheSaveTool) {
    // Shows that the refusals below come from the damage. If the tool failed on good saves too,
    // the damaged ones would be refused for the wrong reason.
    test::TempDir data;
    Outcome o = ShowSave(data, GoodSave());
    ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
    EXPECT_EQ(o.output, "{\n"
                        "  \"state\": [true,false,true,false,false,false,true],\n"
                        "  \"charactersState\": [true,false,false,false,true],\n"
                        "  \"stats\": [4321,77,3,0],\n"
                        "  \"statsItem\": [2,0,1]\n"
                        "}\n");
}

// The bytes are the entire save file, kept in a string that may contain zero bytes.
struct SaveCase {
    const char* name;
    std::string bytes;
    std::string message; // what the tool says after "edgewave save: " and the file's path
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class DamagedSave : public ::testing::TestWithParam<SaveCase> {};

// The message is matched together with the path, so the player learns which file is meant. The
// exit code is 1, not the 2 of a usage error, since the command itself was right.
TEST_P(DamagedSave, IsRefusedByTheSaveTool) {
    test::TempDir data;
    Outcome o = ShowSave(data, GetParam().bytes);
    const std::string path = (data.Path() / "SaveFile.sav").string();
    ExpectCleanRefusal(o, "edgewave save: " + path + GetParam().message);
    EXPECT_EQ(WEXITSTATUS(o.status), 1) << o.output;
    // The JSON form opens with a brace, so its absence means no part of the save was printed ahead
    // of the error.
    EXPECT_EQ(o.output.find('{'), std::string::npos) << "nothing is shown of a damaged save:\n" << o.output;
    EXPECT_EQ(Slurp(path), GetParam().bytes) << "showing a save never changes it";
}

// Each case damages the same good save in one way, from the outside in: no stream at all, a cut or
// altered stream, then well-formed streams with the wrong members or class, and last a file that
// is too big.
std::vector<SaveCase> SaveCases() {
    const std::string good = GoodSave();
    std::string newer = good;
    // The header is one byte and four 4-byte numbers, 17 bytes in all. The major version is the
    // third number, low byte first, so this makes it 2. The reader reports byte 17, where it
    // stands after taking in the whole header.
    newer[9] = 2; // the major version, after the record type, the root id and the header id
    std::string scrambled = good;
    // Starting at 20 leaves the 17 bytes of the header whole, so the damage is met in the records
    // behind it. Flipping all bits changes a byte whatever it was. Where the reader first stumbles
    // is left open, so the expected message stops before the position.
    for (size_t i = 20; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0xFF);
    // Longer than the limit by the length of the good save. It begins with a valid stream, yet the
    // refusal speaks of the size and not of damage.
    const std::string oversized = good + std::string(game::SaveLoadManager::kMaxFileBytes, '\0');
    // The text case begins with the letter n, which is 110 as a byte, hence the record type in the
    // message. The cut saves report their own length as the position, because that is where the
    // bytes ran out: a save one byte short lacks just the end record.
    return {
        {"Empty", "", " is damaged: at byte 0: the stream ends inside the header"},
        {"Text", "not a save at all",
         " is damaged: at byte 1: not an MS-NRBF stream: it starts with a record type 110 record, not a "
         "SerializedStreamHeader"},
        {"HeaderOnly", good.substr(0, 17),
         " is damaged: at byte 17: the stream ends inside a record type (the stream has no MessageEnd)"},
        {"CutInTheMiddle", good.substr(0, good.size() / 2),
         " is damaged: at byte " + std::to_string(good.size() / 2) + ": the stream ends inside "},
        {"CutBeforeTheEnd", good.substr(0, good.size() - 1),
         " is damaged: at byte " + std::to_string(good.size() - 1) +
             ": the stream ends inside a record type (the stream has no MessageEnd)"},
        {"NewerFormat", newer, " is damaged: at byte 17: format version 2.0, expected 1.0"},
        {"Scrambled", scrambled, " is damaged: at byte "},
        {"StatsAsBooleans", SaveBytes(GoodMembersBut("stats", std::vector<bool>{true, false, true, false})),
         " is damaged: the member stats of the ManagerData is not an array of int"},
        {"StateAsIntegers", SaveBytes(GoodMembersBut("state", std::vector<int32_t>{1, 0, 1, 0, 0, 0, 1})),
         " is damaged: the member state of the ManagerData is not an array of bool"},
        {"NoItemCounts", SaveBytes(GoodMembersBut("statsItem", std::nullopt)),
         " is damaged: the ManagerData has no member statsItem"},
        {"AnotherClass", SaveBytes(GoodMembersBut("none", std::nullopt), "PlayerPrefs"),
         " is damaged: the saved object is a PlayerPrefs, not a ManagerData"},
        {"Oversized", oversized,
         " is " + std::to_string(oversized.size()) + " bytes, more than the " +
             std::to_string(game::SaveLoadManager::kMaxFileBytes) + " it may hold"},
    };
}

// The names come from the cases, so a failed test can be told by its kind of damage and not by a
// number.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSave, ::testing::ValuesIn(SaveCases()),
                         [](const auto& c) { return std::string(c.param.name); });

/// A save as the save tool takes it, of a player with 50,000 coins.
const char* const kRichSave = R"({"state": [true, false, false, false, false, false, false],
    "charactersState": [true, false, false, false, false], "stats": [50000, 0, 0, 0], "statsItem": [0, 0, 0]})";

// The save tool's JSON: refused with its reason, and the save in the folder stays as it was.
class BadSaveJson : public ::testing::TestWithParam<TextCase> {};

// A good save is written first, so there is something to lose. The second write has to fail before
// it touches that file, or a mistake in the JSON would cost the player the save.
TEST_P(BadSaveJson, IsRefusedAndTheSaveIsKept) {
    test::TempDir data;
    data.Write("good.json", kRichSave);
    // The raw status is compared with 0, which holds only for a normal exit with code 0. Going on
    // without a save would make the last comparison meaningless.
    ASSERT_EQ(
        RunGame("save write " + (data.Path() / "good.json").string() + " --data-dir " + data.Path().string())
            .status,
        0);
    const std::string before = Slurp(data.Path() / "SaveFile.sav");
    data.Write("bad.json", GetParam().text);
    ExpectCleanRefusal(
        RunGame("save write " + (data.Path() / "bad.json").string() + " --data-dir " + data.Path().string()),
        GetParam().message);
    // Compares the bytes, so even a rewrite with the same values in another form would be noticed.
    EXPECT_EQ(Slurp(data.Path() / "SaveFile.sav"), before);
}

// The columns follow from the limit of 64 levels. At the top, bracket 65 is the first one too deep
// and stands in column 65. Inside "state", 11 characters and two levels come first, so bracket 63
// is level 65 and stands in column 74.
INSTANTIATE_TEST_SUITE_P(Cases, BadSaveJson,
                         ::testing::Values(TextCase{"NestedTooDeep",
                                                    R"({"state": [)" + Nested(100000) +
                                                        R"(, true, true, true, true, true, true],
                         "charactersState": [true, true, true, true, true], "stats": [1, 2, 3, 4], "statsItem": [1, 2, 3]})",
                                                    "bad.json:1:74: nested deeper than 64"},
                                           TextCase{"NestedTooDeepAtTheTop", Nested(100000),
                                                    "bad.json:1:65: nested deeper than 64"}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- command line and scenario lines

struct ArgsCase {
    const char* name;
    // Pasted into a shell command as it is, so spaces separate the arguments.
    const char* args;
    const char* message;
    // False for a command line that is well formed but names something that turns out not to exist
    // in the content. Such a run still has to fail with a message, but its exit code and number of
    // lines are left open.
    bool usage = true; ///< a usage error: exit code 2 and one line
};
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class BadArguments : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(BadArguments, AreRefused) {
    test::TempDir data;
    // Within a few seconds: a run that took a bad number for a long one would hang the test.
    Outcome o = RunGame("timeout 20 " + std::string(EDGEWAVE_TEST_BINARY_DIR) + "/edgewave " +
                            GetParam().args + " --data-dir " + data.Path().string(),
                        "/dev/null", false);
    // When the time runs out, timeout ends with a non-zero code of its own, but the expected
    // message is then missing and the test still fails.
    ExpectCleanRefusal(o, GetParam().message);
    if (GetParam().usage) {
        EXPECT_EQ(WEXITSTATUS(o.status), 2) << o.output;
        // Counts newlines, so the one line also has to end with one.
        EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << o.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        ArgsCase{"UnknownFlag", "--headless --fly", "--fly"},
        ArgsCase{"NegativeFrames", "--headless --frames -3", "frames"},
        ArgsCase{"FramesNotANumber", "--headless --frames lots", "frames"},
        ArgsCase{"MissingValue", "--headless --seed", "seed"},
        ArgsCase{"NoSuchContent", "--headless --content /nonexistent/content", "content", false},
        ArgsCase{"NoSuchScript", "--headless --script /nonexistent/run.txt", "script", false},
        ArgsCase{"NoSuchScene", "--headless --frames 2 --scene Nowhere", "Nowhere", false},
        ArgsCase{"BadControls", "--headless --controls feet", "controls"},
        ArgsCase{"BadAds", "--headless --ads maybe", "ads"},
        ArgsCase{"SecondsNaN", "--headless --seconds nan", "--seconds: expected a number from 0"},
        ArgsCase{"SecondsInfinite", "--headless --seconds inf", "--seconds: expected a number"},
        ArgsCase{"SecondsOverflowTheFrames", "--headless --seconds 1e30", "--seconds"},
        ArgsCase{"SecondsNegative", "--headless --seconds -1", "--seconds"},
        ArgsCase{"FrameDeltaNaN", "--headless --frame-delta nan", "--frame-delta: expected a number"},
        ArgsCase{"FrameDeltaZero", "--headless --frame-delta 0", "--frame-delta"},
        ArgsCase{"SeedNegative", "--headless --seed -1", "--seed: expected a whole number from 0"},
        ArgsCase{"SeedTooLarge", "--headless --seed 18446744073709551616", "--seed"},
        ArgsCase{"FramesTooLarge", "--headless --frames 99999999999", "--frames"},
        ArgsCase{"SaveToolUnknownFlag", "save show --fly", "--fly"},
        ArgsCase{"SecondsInHex", "--headless --seconds 0x10", "--seconds: expected a number"},
        ArgsCase{"FrameDeltaInHex", "--headless --frame-delta 0x1p-6", "--frame-delta: expected a number"}));

class BadScenario : public ::testing::TestWithParam<TextCase> {};

// Runs a script of its own in the play scene for each case. A message with the script's name and
// line number lets the writer of a long script find the mistake.
TEST_P(BadScenario, IsRefusedWithItsLine) {
    test::TempDir data;
    fs::path script = data.Path() / "run.txt";
    // Binary, because some scripts hold bytes that are not text and must reach the game unchanged.
    // The file is closed at the end of the statement, before the game starts.
    std::ofstream(script, std::ios::binary) << GetParam().text;
    ExpectCleanRefusal(RunGame("--headless --scene PlayScene --script " + script.string() + " --data-dir " +
                               data.Path().string()),
                       GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenario,
    ::testing::Values(
        TextCase{"UnknownCommand", "wait 1\njump 3\n", "run.txt:2"},
        TextCase{"BadNumber", "wait soon\n", "run.txt:1"}, TextCase{"BadKey", "press banana\n", "run.txt:1"},
        TextCase{"NoSuchObject", "wait 2\nget /Nobody#Camera.main\n", "Nobody"},
        TextCase{"NoSuchField", "wait 2\nset /Controller#GameManager.nothing 3\n", "nothing"},
        TextCase{"FailedAssert", "wait 2\nassert /Controller#LevelManager.level == 99\n", "level"},
        TextCase{"MissedLog", "wait 2\nexpect-log a line no one writes\n", "a line no one writes"},
        TextCase{"BinaryJunk", "\x01\x02\xff\xfe\n", "run.txt:1"},
        TextCase{"NotUtf8Value", "wait 1\nset /Controller#GameManager.playingSystem.score \xff\xfe\n",
                 "run.txt:2: the line is not UTF-8"},
        TextCase{"SetNestedTooDeep",
                 "wait 1\nset /Controller#GameManager.playingSystem.score " + Nested(200000),
                 "run.txt:2: the value nests deeper than 64"},
        TextCase{"AssertNestedTooDeep",
                 "wait 1\nassert /Controller#GameManager.playingSystem.score == " + Nested(200000),
                 "run.txt:2: the value nests deeper than 64"},
        TextCase{"SetOutOfRange", "wait 1\nset /Player#Rigidbody2D.linearDrag -1\n",
                 "run.txt:2: set /Player#Rigidbody2D.linearDrag: expected a number from 0 to 10000"},
        TextCase{"SetNaN", "wait 1\nset /Player#Movement.speed \"NaN\"\n", "speed: expected a number"},
        TextCase{"CallWithNaN", "wait 1\ncall /Player#Character.GetDamage nan\n",
                 "run.txt:2: GetDamage expects a number argument, got \"nan\""},
        TextCase{"BadPadButton", "wait 1\npad press z\n", "run.txt:2"},
        TextCase{"PadAxisOutOfRange", "pad axis leftx 1.5\n", "run.txt:1"},
        TextCase{"PadNeverPluggedIn", "wait 1\npad press a\n", "pad connect"},
        TextCase{"PadPluggedInTwice", "pad connect\npad connect\n", "already"},
        TextCase{"AssetNameTooLong",
                 "wait 1\nset /Player/Look/Ranger#SpriteRenderer.sprite \"art/" + std::string(300, 'a') +
                     ".png\"\n",
                 "run.txt:2: set /Player/Look/Ranger#SpriteRenderer.sprite: cannot open asset art/aaa"},
        TextCase{"SetSpeckRadius", "wait 1\nset /Player#CircleCollider2D.radius 1e-20\n",
                 "run.txt:2: set /Player#CircleCollider2D.radius: expected a number from 0.001 to 10000"},
        TextCase{"SetVastRadius", "wait 1\nset /Player#CircleCollider2D.radius 1e38\n",
                 "CircleCollider2D.radius: expected a number from 0.001 to 10000"},
        TextCase{"SetVastMass", "wait 1\nset /Player#Rigidbody2D.mass 1e38\n",
                 "Rigidbody2D.mass: expected a number from 0.001 to 1000000"},
        TextCase{"SetSpeckCamera", "wait 1\nset /Camera#Camera.orthographicSize 1e-38\n",
                 "Camera.orthographicSize: expected a number from 0.001 to 10000"},
        TextCase{"SetVastCamera", "wait 1\nset /Camera#Camera.orthographicSize 3e38\n",
                 "Camera.orthographicSize: expected a number from 0.001 to 10000"},
        TextCase{"SetVastSpeed", "wait 1\nset /Player#Movement.speed 3e38\n",
                 "Movement.speed: expected a number from 0 to 1000"}));

// ---------------------------------------------------------------- the files a run names

/// A run naming files of a folder ("{dir}" in `args`) that holds a script (run.txt, also reached as
/// link.txt), a replay (rec.txt), a save (data/SaveFile.sav, also reached as save-link), a settings
/// file (cfg/settings.json) and, when the case asks, a copy of the content (content/).
struct FileCase {
    const char* name;
    const char* args;
    int code; ///< the exit code, as the README's table has it
    const char* message;
    const char* shell = ""; ///< before the command: environment, limits
    bool content = false;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

/// The files under `dir` and what they hold; the save folder's lock (empty, held while a run plays)
/// and the log (which every run that plays keeps) are the folder's own, not outputs of a run.
std::map<fs::path, std::string> Files(const fs::path& dir) {
    std::map<fs::path, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory() && e.path().filename() != "edgewave.lock" &&
            e.path().filename().string().rfind("edgewave.log", 0) != 0)
            files[fs::relative(e.path(), dir)] = e.is_symlink() ? "-> link" : Slurp(e.path());
    return files;
}

class RunFiles : public ::testing::TestWithParam<FileCase> {};

// Refused with the exit code of the table and its reason, before anything is written: every file
// the run was given is as it was, and nothing is left beside them, not even a part of an output.
TEST_P(RunFiles, AreRefusedAndNothingIsWritten) {
    const FileCase& c = GetParam();
    test::TempDir dir;
    const fs::path& d = dir.Path();
    dir.Write("run.txt", "wait 2\n");
    dir.Write("rec.txt", "edgewave replay 1\n");
    dir.Write("data/SaveFile.sav", GoodSave());
    dir.Write("cfg/settings.json", "{}");
    fs::create_symlink("run.txt", d / "link.txt");
    fs::create_hard_link(d / "data/SaveFile.sav", d / "save-link");
    if (c.content) fs::copy(test::GameContentDir(), d / "content", fs::copy_options::recursive);
    const auto before = Files(d);

    auto inDir = [&](std::string text) {
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, d.string());
        return text;
    };
    Outcome o = RunGame(std::string(c.shell) + " timeout 20 " + std::string(EDGEWAVE_TEST_BINARY_DIR) +
                            "/edgewave " + inDir(c.args) + " --data-dir " + (d / "data").string(),
                        "/dev/null", false);
    ExpectCleanRefusal(o, inDir(c.message));
    EXPECT_EQ(WEXITSTATUS(o.status), c.code) << o.output;
    EXPECT_EQ(Files(d), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunFiles,
    ::testing::Values(
        // An output that is an input: a wrong command line, seen through "./", "..", links.
        FileCase{"RecordOverTheScript", "--headless --script {dir}/run.txt --record {dir}/./run.txt", 2,
                 "--record {dir}/./run.txt would write over the script {dir}/run.txt"},
        FileCase{"ScreenshotOverTheScriptByALink", "--script {dir}/run.txt --screenshot {dir}/link.txt", 2,
                 "would write over the script"},
        FileCase{"RecordOverTheSave", "--headless --frames 2 --record {dir}/cfg/../data/SaveFile.sav", 2,
                 "would write over the save file"},
        FileCase{"RecordOverTheSaveByAHardLink", "--headless --frames 2 --record {dir}/save-link", 2,
                 "would write over the save file"},
        FileCase{"RecordOverTheReplay", "--replay {dir}/rec.txt --record {dir}/rec.txt", 2,
                 "would write over the replay"},
        FileCase{"ScreenshotOverTheSettings", "--config-dir {dir}/cfg --screenshot {dir}/cfg/settings.json",
                 2, "would write over the settings file"},
        FileCase{"ScreenshotIntoTheContent",
                 "--content {dir}/content --screenshot {dir}/content/art/shot.png", 2,
                 "would write into the content folder", "", true},
        FileCase{"RecordAndScreenshotOneFile",
                 "--headless --frames 2 --record {dir}/out --screenshot {dir}/out", 2,
                 "is the file of --record too"},
        // An output that cannot be written: 5, and no part of it left.
        FileCase{"ScreenshotOnAFullDevice", "--scene PlayScene --screenshot /dev/full", 5, "No space left"},
        FileCase{"ScreenshotOnAFullDisk", "--scene PlayScene --screenshot {dir}/shot.png", 5, "cannot write",
                 "ulimit -f 8; trap '' XFSZ;"},
        FileCase{"RecordOnAFullDisk", "--headless --frames 600 --record {dir}/new.txt", 5,
                 "cannot write the recording", "ulimit -f 2; trap '' XFSZ;"},
        FileCase{"RecordIntoNoFolder", "--headless --frames 2 --record {dir}/nowhere/rec.txt", 5,
                 "there is no folder {dir}/nowhere"},
        FileCase{"ScreenshotIntoNoFolder", "--scene PlayScene --screenshot {dir}/nowhere/shot.png", 5,
                 "there is no folder"},
        // An input that is not there or is too large: the content 6, a script or replay 3.
        FileCase{"NoContentFolder", "--headless --content {dir}/nowhere", 6,
                 "cannot find the game's content"},
        FileCase{"NoScript", "--headless --script {dir}/nowhere.txt", 3, "cannot read the script"},
        FileCase{"NoReplay", "--headless --replay {dir}/nowhere.txt", 3, "cannot read the replay"},
        FileCase{"EndlessScript", "--headless --script /dev/zero", 3,
                 "the script /dev/zero holds more than 16 MiB"},
        FileCase{"EndlessReplay", "--headless --replay /dev/zero", 3,
                 "the replay /dev/zero holds more than 16 MiB"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- the save file during play

std::vector<fs::path> FilesIn(const fs::path& dir) {
    // Names without their folder, sorted because a directory is listed in no fixed order. Capitals
    // sort before small letters, so SaveFile.sav comes ahead of both.sh.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Two instances of the game saving often into one folder at once: none fails and no temporary file
// stays behind (the one that does not hold the folder runs without saving; see GamesOnOneFolder).
TEST(SaveFolder, TwoInstancesSavingAtOnceBothSucceed) {
    test::TempDir data;
    std::string saves = "wait 1\n";
    for (int i = 0; i < 300; ++i) saves += "call /Controller#GameManager.Save\n";
    data.Write("saves.txt", saves);
    const std::string run = std::string(EDGEWAVE_TEST_BINARY_DIR) +
                            "/edgewave --headless --quiet --scene PlayScene --script " +
                            (data.Path() / "saves.txt").string() + " --data-dir " + data.Path().string();
    data.Write("both.sh", run + " & first=$!\n" + run + " || exit 1\nwait $first\n");
    Outcome o = RunGame("sh " + (data.Path() / "both.sh").string(), "/dev/null", false);
    EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
    EXPECT_EQ(o.output.find("Cannot save"), std::string::npos) << o.output;
    std::vector<fs::path> left = FilesIn(data.Path());
    std::erase_if(left,
                  [](const fs::path& f) { return f.string().rfind("edgewave.log", 0) == 0; }); // the logs
    EXPECT_EQ(left, (std::vector<fs::path>{"SaveFile.sav", "both.sh", "edgewave.lock", "saves.txt"}));
}

// A save file damaged by one byte cannot be read: the game keeps it aside before its first save,
// says where (once on stderr, and on the screen), and the copy still explains what is wrong.
TEST(SaveFolder, AnUnreadableSaveIsKeptAsideBeforeTheGameSaves) {
    // The folder first gets a valid save with 50,000 coins, which is then damaged. That amount
    // marks the old save, so the end of the test can tell whether the game started from it or from
    // nothing.
    test::TempDir data;
    const std::string dir = " --data-dir " + data.Path().string();
    data.Write("rich.json", kRichSave);
    ASSERT_EQ(RunGame("save write " + (data.Path() / "rich.json").string() + dir).status, 0);
    std::string damaged = Slurp(data.Path() / "SaveFile.sav");
    damaged[0] = 7; // no longer the stream's header record
    data.Write("SaveFile.sav", damaged);
    // The label on the screen is read early, before the game over changes what is shown. The
    // assert at the end fails the script if the tally has not closed by then, so a run that got
    // stuck cannot pass.
    data.Write("run.txt",
               "wait 3\nget /SaveNotice/Label#Text.text\ncall /Controller#GameManager.ChangeUI GameOver\n"
               "wait 20s\nassert /Controller#GameManager.tallyClosed == true\n");

    Outcome o =
        RunGame("--headless --quiet --scene PlayScene --script " + (data.Path() / "run.txt").string() + dir);
    ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
    std::vector<fs::path> copies;
    // The rest of the name after the dash is not fixed, so the copy is found by how its name
    // starts.
    for (const fs::path& f : FilesIn(data.Path()))
        if (f.string().rfind("SaveFile.sav.unreadable-", 0) == 0) copies.push_back(data.Path() / f);
    // Exactly one copy, and an ASSERT because the lines below use the first entry.
    ASSERT_EQ(copies.size(), 1u) << o.output;
    EXPECT_EQ(Slurp(copies[0]), damaged) << "the copy is the damaged file as it was";
    const std::string told = "Your save file could not be read; a copy is kept in " + copies[0].string();
    size_t saidOnStderr = 0;
    // Counts the message as a full line with "error: " before it and a newline behind. The label
    // printed by the script holds the same sentence, but in quotes, so it is not counted as a
    // second report.
    for (size_t at = o.output.find("error: " + told + "\n"); at != std::string::npos;
         at = o.output.find("error: " + told + "\n", at + 1))
        ++saidOnStderr;
    EXPECT_EQ(saidOnStderr, 1u) << o.output;
    EXPECT_NE(o.output.find("/SaveNotice/Label#Text.text = \"" + told + "\""), std::string::npos) << o.output;

    // The save tool also takes the path of a file in place of a data folder, so the player can
    // look into the copy. It stops at byte 1, right after the record type that was changed.
    ExpectCleanRefusal(RunGame("save show " + copies[0].string()), "is damaged: at byte 1");
    Outcome fresh = RunGame("save show" + dir);
    // The save in the folder is readable again, so the game did write a new one after moving the
    // damaged file aside.
    EXPECT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(fresh.output.find("50000"), std::string::npos) << "the new save starts fresh:\n"
                                                             << fresh.output;
}

// ---------------------------------------------------------------- saves kept aside, or not written

/// The files in `dir` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const fs::path& f : FilesIn(dir))
        if (f.string().rfind(prefix, 0) == 0) found.push_back(dir / f);
    return found;
}

/// How many lines of `output` start with `start`.
size_t LinesStartingWith(const std::string& output, const std::string& start) {
    size_t n = 0;
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1))
        n += at == 0 || output[at - 1] == '\n';
    return n;
}

/// The good save with one member reference pointing at the array of another member (one changed
/// byte: the referenced object id).
std::string PointingElsewhere(int32_t from, int32_t to) {
    std::string bytes = GoodSave();
    const std::string ref{'\x09', static_cast<char>(from), '\0', '\0', '\0'};
    size_t at = bytes.find(ref);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes[at + 1] = static_cast<char>(to);
    return bytes;
}

/// A data folder whose save file's path leaves room for the temporary files of saves but not for
/// the dated name of a copy kept aside: the copy cannot be made.
fs::path NoRoomForACopy(const fs::path& root) {
    const size_t wanted = 4074 - std::string("/SaveFile.sav").size();
    fs::path dir = root;
    while (dir.string().size() < wanted)
        dir /= std::string(std::min<size_t>(200, wanted - dir.string().size() - 1), 'd');
    fs::create_directories(dir);
    return dir;
}

// A save that the play scene reads only in part, or not at all, is never written over: it is kept
// aside as it was (and the save tool says what is wrong with the copy), or, when no copy can be
// made, the run writes no save. Either way the screen says so.
struct StartCase {
    const char* name;
    std::string bytes;    // the save the play scene finds
    const char* notice;   // how the notice on the screen starts
    const char* kept;     // the copy's name after "SaveFile.sav", before its date; none: no copy
    std::string showSays; // what `edgewave save show` says of the copy
    bool noRoom = false;  // the data folder leaves no room for the copy's name
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SaveAtTheStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SaveAtTheStart, IsKeptAsItWas) {
    const StartCase& c = GetParam();
    test::TempDir root;
    const fs::path data = c.noRoom ? NoRoomForACopy(root.Path() / "data") : root.Path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "SaveFile.sav", std::ios::binary) << c.bytes;
    // The end of the game-over tally saves.
    root.Write("run.txt",
               "wait 3\nget /SaveNotice/Label#Text.text\ncall /Controller#GameManager.ChangeUI GameOver\n"
               "wait 20s\nassert /Controller#GameManager.tallyClosed == true\n");
    Outcome o = RunGame("--headless --quiet --scene PlayScene --script " +
                        (root.Path() / "run.txt").string() + " --data-dir " + data.string());
    ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
    EXPECT_NE(o.output.find("/SaveNotice/Label#Text.text = \"" + std::string(c.notice)), std::string::npos)
        << o.output;

    const std::vector<fs::path> copies = FilesStartingWith(data, "SaveFile.sav.");
    if (!c.kept) {
        EXPECT_EQ(Slurp(data / "SaveFile.sav"), c.bytes) << "not written over:\n" << o.output;
        EXPECT_TRUE(copies.empty()) << copies.front();
        return;
    }
    ASSERT_EQ(copies.size(), 1u) << o.output;
    EXPECT_EQ(copies[0].filename().string().rfind("SaveFile.sav" + std::string(c.kept), 0), 0u) << copies[0];
    EXPECT_EQ(Slurp(copies[0]), c.bytes) << "the copy is the file as it was";
    EXPECT_EQ(LinesStartingWith(o.output, "error: " + std::string(c.notice) + copies[0].string()), 1u)
        << o.output;
    EXPECT_NE(Slurp(data / "SaveFile.sav"), c.bytes) << "the new save takes its place";
    Outcome show = RunGame("save show " + copies[0].string());
    EXPECT_FALSE(WIFSIGNALED(show.status)) << show.output;
    EXPECT_NE(show.output.find(c.showSays), std::string::npos) << show.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAtTheStart,
    ::testing::Values(
        StartCase{
            "ItemCountsCutShort", SaveBytes(GoodMembersBut("statsItem", std::vector<int32_t>{2, 0})),
            "Your save file could be read only in part; a copy is kept in ", ".partial-",
            "can be read only in part: statsItem holds 2 entries, none for item row 2; loading stops there"},
        StartCase{"BalancesPointAtTheItemCounts", PointingElsewhere(5, 6),
                  "Your save file could be read only in part; a copy is kept in ", ".partial-",
                  "can be read only in part: stats holds 3 entries, none for realMoney; loading stops there"},
        StartCase{
            "WeaponsPointAtTheCharacters", PointingElsewhere(3, 4),
            "Your save file could be read only in part; a copy is kept in ", ".partial-",
            "can be read only in part: state holds 5 entries, none for weapon row 5; loading stops there"},
        StartCase{"UnreadableWithNoRoomForACopy", "\x07 not a save",
                  "Your save file could not be read and cannot be kept aside; this game will not be "
                  "saved\\ncannot move aside ",
                  nullptr, "", true},
        StartCase{"ReadInPartWithNoRoomForACopy", SaveBytes(GoodMembersBut("stats", std::vector<int32_t>{1})),
                  "Your save file could be read only in part and cannot be kept aside; this game will not be "
                  "saved\\ncannot move aside ",
                  nullptr, "", true}),
    [](const auto& c) { return std::string(c.param.name); });

// Two or four games started on one save folder: the first to start the play scene holds the folder
// and saves; every other one says on the screen and on stderr that the save is in use and writes
// nothing, so no gem exchange of the one that saves is lost, and none of the others is claimed.
class GamesOnOneFolder : public ::testing::TestWithParam<int> {};

TEST_P(GamesOnOneFolder, OneSavesAndTheOthersSayTheSaveIsInUse) {
    const int games = GetParam();
    test::TempDir data;
    const std::string dir = " --data-dir " + data.Path().string();
    data.Write("gems.json", R"({"state": [true, false, false, false, false, false, false],
        "charactersState": [true, false, false, false, false], "stats": [0, 0, 1000, 0], "statsItem": [0, 0, 0]})");
    ASSERT_EQ(RunGame("save write " + (data.Path() / "gems.json").string() + dir).status, 0);
    // Every game reads the save before any exchanges, so that without the lock each writes over the
    // others' exchanges.
    // Paused, so that nothing but the exchanges changes the balances.
    std::string script =
        "wait 3\nget /SaveNotice/Label#Text.text\ncall /Controller#GameManager.ChangeUI Pause\nwait 600\n";
    for (int i = 0; i < 10; ++i) script += "call /Controller#ShopManager.BuyCG Gems10\nwait 1\n";
    data.Write("exchange.txt", script + "quit\n");
    std::string all;
    for (int i = 0; i < games; ++i)
        all += std::string(EDGEWAVE_TEST_BINARY_DIR) + "/edgewave --headless --scene PlayScene --script " +
               (data.Path() / "exchange.txt").string() + dir + " >" +
               (data.Path() / std::to_string(i)).string() + ".out 2>&1 &\n";
    data.Write("all.sh", all + "wait\n");
    ASSERT_EQ(RunGame("sh " + (data.Path() / "all.sh").string(), "/dev/null", false).status, 0);

    const std::string inUse = "Your save is in use by another Edgewave; this game will not be saved";
    int saved = 0;
    for (int i = 0; i < games; ++i) {
        const std::string out = Slurp(data.Path() / (std::to_string(i) + ".out"));
        if (out.find(inUse) == std::string::npos) {
            ++saved;
            continue;
        }
        EXPECT_EQ(LinesStartingWith(out, "warning: " + inUse), 1u) << out;
        EXPECT_NE(out.find("/SaveNotice/Label#Text.text = \"" + inUse + "\""), std::string::npos) << out;
    }
    EXPECT_GE(saved, 1);
    Outcome show = RunGame("save show" + dir);
    EXPECT_NE(show.output.find("\"stats\": [" + std::to_string(5000 * saved) + ",0," +
                               std::to_string(1000 - 100 * saved) + ",0]"),
              std::string::npos)
        << saved << " games saved ten exchanges each:\n"
        << show.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, GamesOnOneFolder, ::testing::Values(2, 4));

// A run with its own data folder beside one that holds another saves as ever.
TEST(GamesOnOneFolder, AnotherFolderIsUnaffected) {
    test::TempDir one, two;
    const std::string run = std::string(EDGEWAVE_TEST_BINARY_DIR) +
                            "/edgewave --headless --quiet --scene PlayScene --frames 600 --data-dir ";
    one.Write("both.sh", run + one.Path().string() + " & first=$!\n" + run + two.Path().string() +
                             " || exit 1\nwait $first\n");
    Outcome o = RunGame("sh " + (one.Path() / "both.sh").string(), "/dev/null", false);
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(o.output.find("in use"), std::string::npos) << o.output;
}

// The save tool writes no save into a folder a game holds: the game would write over it.
TEST(GamesOnOneFolder, TheSaveToolWritesNoSaveWhileAGameHoldsTheFolder) {
    test::TempDir data;
    data.Write("rich.json", kRichSave);
    const int held = ::open((data.Path() / "edgewave.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Outcome o =
        RunGame("save write " + (data.Path() / "rich.json").string() + " --data-dir " + data.Path().string());
    ::close(held);
    ExpectCleanRefusal(o, "is in use by another Edgewave; quit it first");
    EXPECT_FALSE(fs::exists(data.Path() / "SaveFile.sav"));
}

// With no usable per-user data folder (HOME and XDG_DATA_HOME unset, relative, or a file where the
// folder would be) the game runs without saving and says so once; it never saves into the folder it
// was started in. A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say.
struct FolderCase {
    const char* name;
    std::string env;   // what `env` is given, HOME and XDG_DATA_HOME being unset first; ROOT: the folder
    const char* saved; // where the save lands below ROOT; none: nowhere
    const char* why;   // why there is no folder, as stderr and the screen say; none: there is one
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class DataFolderFromTheEnvironment : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderFromTheEnvironment, IsUsedOnlyWhenAbsolute) {
    const FolderCase& c = GetParam();
    test::TempDir root;
    root.Write("cwd/run.txt", "wait 3\nget /SaveNotice/Label#Text.text\ncall /Controller#GameManager.Save\n"
                              "call /Controller#GameManager.Save\n");
    root.Write("a-file", "");
    auto rooted = [&](std::string text) {
        for (size_t at; (at = text.find("ROOT")) != std::string::npos;)
            text.replace(at, 4, root.Path().string());
        return text;
    };
    const std::string env = rooted(c.env);
    Outcome o = RunGame("sh -c 'cd " + (root.Path() / "cwd").string() + " && env -u HOME -u XDG_DATA_HOME " +
                            env + " " + EDGEWAVE_TEST_BINARY_DIR +
                            "/edgewave --headless --quiet --scene PlayScene --script run.txt'",
                        "/dev/null", false);
    ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
    std::vector<fs::path> saves;
    for (const auto& e : fs::recursive_directory_iterator(root.Path()))
        if (e.path().filename() == "SaveFile.sav") saves.push_back(e.path());
    if (c.saved)
        EXPECT_EQ(saves, std::vector<fs::path>{root.Path() / c.saved}) << o.output;
    else
        EXPECT_TRUE(saves.empty()) << saves.front() << "\n" << o.output;
    if (c.why) {
        const std::string why = rooted(c.why), told = "Your save has no folder to be kept in; this game will "
                                                      "not be saved";
        EXPECT_EQ(LinesStartingWith(o.output, "warning: " + told + " (" + why + ")\n"), 1u) << o.output;
        EXPECT_NE(o.output.find("/SaveNotice/Label#Text.text = \"" + told + "\\n" + why + "\""),
                  std::string::npos)
            << o.output;
    }
}

const char* const kNoFolder = "neither XDG_DATA_HOME nor HOME is an absolute path";

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderFromTheEnvironment,
    ::testing::Values(
        FolderCase{"NeitherIsSet", "", nullptr, kNoFolder},
        FolderCase{"BothAreRelative", "HOME=cwd XDG_DATA_HOME=data", nullptr, kNoFolder},
        FolderCase{"HomeIsAFile", "HOME=ROOT/a-file", nullptr,
                   "cannot make the folder ROOT/a-file/.local/share/Edgewave/Edgewave: Not a directory"},
        FolderCase{"RelativeXdgDataHomeIsIgnored", "HOME=ROOT/home XDG_DATA_HOME=data",
                   "home/.local/share/Edgewave/Edgewave/SaveFile.sav", nullptr},
        FolderCase{"AbsoluteXdgDataHome", "HOME=ROOT/home XDG_DATA_HOME=ROOT/xdg",
                   "xdg/Edgewave/Edgewave/SaveFile.sav", nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- the settings file

// A settings file the game starts with: what it keeps of it always makes a file the next start
// reads (the change below is one mute click), damaged files each keep a dated copy, and the
// temporary files of killed writes go.
struct SettingsCase {
    const char* name;
    std::string text;                   // settings.json as each start finds it
    const char* said;                   // in the first start's warning
    size_t badCopies = 0;               // dated copies kept aside, one for each start
    int starts = 1;                     // how many starts find `text`
    std::vector<const char*> leftovers; // temporary files of writes killed before the start
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsAtTheStart : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsAtTheStart, LeaveAFileTheNextStartReads) {
    const SettingsCase& c = GetParam();
    test::TempDir root;
    const fs::path config = root.Path() / "config";
    root.Write("mute.txt", "wait 2\ncall /Controller#GameManager.ChangeUI Pause\n"
                           "call /Canvas/Screens/Pause/Mute#Scene.Mute\nwait 1\n");
    const std::string run = "--headless --scene PlayScene --data-dir " + (root.Path() / "data").string() +
                            " --config-dir " + config.string() + " --script ";
    std::string first;
    for (int i = 0; i < c.starts; ++i) {
        root.Write("config/settings.json", c.text);
        for (const char* f : c.leftovers) root.Write(std::string("config/") + f, "{\"vers");
        Outcome o = RunGame(run + (root.Path() / "mute.txt").string());
        ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
        if (i == 0) first = o.output;
    }
    EXPECT_NE(first.find(c.said), std::string::npos) << first;
    EXPECT_LE(fs::file_size(config / "settings.json"), 64u * 1024);
    const std::vector<fs::path> copies = FilesStartingWith(config, "settings.json.bad-");
    EXPECT_EQ(copies.size(), c.badCopies);
    for (const fs::path& copy : copies) EXPECT_EQ(Slurp(copy), c.text);
    EXPECT_EQ(FilesStartingWith(config, "settings.json.tmp").size(), 0u) << "no temporary file stays";

    EXPECT_NE(Slurp(config / "settings.json").find("\"mute\": true"), std::string::npos);
    root.Write("start.txt", "wait 2\n");
    Outcome next = RunGame(run + (root.Path() / "start.txt").string());
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(next.output.find("unusable"), std::string::npos) << next.output;
}

/// A settings file of `bytes` bytes or so whose one unknown key nests 60 deep around a long list.
std::string WideUnknownKey(size_t bytes) {
    std::string list = "1";
    while (list.size() < bytes) list += ",1";
    return R"({"version": 1, "theme": )" + Nested(60, list) + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsAtTheStart,
    ::testing::Values(SettingsCase{"UnknownKeyNestedTooDeep",
                                   R"({"version": 1, "theme": )" + Nested(3000) + "}",
                                   "settings.json:1:88: nested deeper than 64", 1},
                      SettingsCase{"UnknownKeyTooLargeToKeep", WideUnknownKey(60000),
                                   "unknown keys \"theme\" (more than the settings keep: dropped)"},
                      SettingsCase{"DamagedTwice", "{\"version\": 1, \"mute\": tru", "unusable", 2, 2},
                      SettingsCase{"LeftoversOfKilledWrites",
                                   R"({"version": 1})",
                                   "",
                                   0,
                                   1,
                                   {"settings.json.tmp-2147483646-3", "settings.json.tmp"}}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
