// Bad input at every door of the executable: damaged save files, content with each kind of mistake,
// wrong command-line arguments and bad scenario lines. Each gives a clear message and a non-zero
// exit, never a crash (an exit by a signal).

#include "data/SaveLoadManager.h"
#include "engine/Nrbf.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string output; // stdout and stderr together
};

/// `edgewave ARGS` (or, with `game` false, the command ARGS) with its output.
Outcome RunGame(const std::string& args, const std::string& input = "/dev/null", bool game = true) {
    std::string cmd =
        (game ? std::string(EDGEWAVE_TEST_BINARY_DIR) + "/edgewave " : "") + args + " 2>&1 <" + input;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    Outcome o;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) o.output.append(buf.data(), n);
    o.status = pclose(pipe.release());
    return o;
}

void ExpectCleanRefusal(const Outcome& o, const std::string& message) {
    ASSERT_FALSE(WIFSIGNALED(o.status)) << "killed by signal " << WTERMSIG(o.status) << "\n" << o.output;
    ASSERT_TRUE(WIFEXITED(o.status)) << o.output;
    EXPECT_NE(WEXITSTATUS(o.status), 0) << o.output;
    EXPECT_NE(o.output.find(message), std::string::npos) << "expected \"" << message << "\" in:\n"
                                                         << o.output;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// `inner` inside `depth` arrays: "[[[...inner...]]]".
std::string Nested(size_t depth, const std::string& inner = "") {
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
    const char* name;
    std::string text;
    const char* message;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------- content

struct ContentCase {
    const char* name;
    const char* file;
    std::string text; ///< the file's new text, or with `from` what replaces that text in the real file
    const char* message;
    const char* from = nullptr;
    bool missing = false; ///< the file is removed
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

/// A copy of the game's content with one file damaged as the case says.
struct DamagedContent {
    test::TempDir dir;
    explicit DamagedContent(const ContentCase& c) {
        fs::copy(test::GameContentDir(), dir.Path() / "content", fs::copy_options::recursive);
        fs::path p = dir.Path() / "content" / c.file;
        if (c.missing) {
            fs::remove(p);
            return;
        }
        std::string text = c.text;
        if (c.from) {
            text = Slurp(p);
            size_t at = text.find(c.from);
            EXPECT_NE(at, std::string::npos) << c.from << " is not in " << c.file;
            if (at != std::string::npos) text.replace(at, std::string(c.from).size(), c.text);
        }
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Path() const { return (dir.Path() / "content").string(); }
};

class BadContent : public ::testing::TestWithParam<ContentCase> {};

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
                    R"("children": [)"}));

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
    const char* field;
    std::string scene; // a scene with the field at 12345
    std::map<std::string, std::string> files;
};
void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.field; }

class EnumField : public ::testing::TestWithParam<EnumCase> {};

TEST_P(EnumField, RefusesANumberOutsideItsValues) {
    const EnumCase& c = GetParam();
    std::string all;
    for (const std::string& e : test::LoadErrors(c.scene, {}, c.files)) all += e + "\n";
    EXPECT_NE(all.find(std::string(c.field) + ": expected one of "), std::string::npos) << all;
    EXPECT_NE(all.find("found a number (12345)"), std::string::npos) << all;
}

std::string OneComponent(const std::string& component) {
    return R"({"version": 1, "objects": [{"name": "A", "components": [)" + component + "]}]}";
}
const std::string kAnimator = OneComponent(R"({"type": "Animator", "controller": "anim/x.json"})");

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
    const std::vector<uint8_t> b =
        ew::nrbf::WriteClassOfArrays(game::SaveLoadManager::kLibraryName, className, members);
    return std::string(b.begin(), b.end());
}

const game::ManagerData kGoodData = [] {
    game::ManagerData d;
    d.state = {true, false, true, false, false, false, true};
    d.charactersState = {true, false, false, false, true};
    d.stats = {4321, 77, 3, 0};
    d.statsItem = {2, 0, 1};
    return d;
}();

std::string GoodSave() {
    const std::vector<uint8_t> b = game::SaveLoadManager::Encode(kGoodData);
    return std::string(b.begin(), b.end());
}

/// The good save's members, with `name`'s values replaced by `values` (or left out without them).
std::vector<ew::nrbf::ArrayMember>
GoodMembersBut(const std::string& name,
               std::optional<std::variant<std::vector<bool>, std::vector<int32_t>>> values) {
    std::vector<ew::nrbf::ArrayMember> members{{"state", kGoodData.state},
                                               {"charactersState", kGoodData.charactersState},
                                               {"stats", kGoodData.stats},
                                               {"statsItem", kGoodData.statsItem}};
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it->name == name) {
            if (values)
                it->values = *values;
            else
                members.erase(it);
            break;
        }
    return members;
}

/// `edgewave save show` of a data folder holding `bytes` as its save file.
Outcome ShowSave(const test::TempDir& data, const std::string& bytes) {
    std::ofstream(data.Path() / "SaveFile.sav", std::ios::binary) << bytes;
    return RunGame("save show --data-dir " + data.Path().string());
}

// The door every damaged save below is tried at lets a good save through, shown as JSON.
TEST(GoodSave, IsShownByTheSaveTool) {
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

struct SaveCase {
    const char* name;
    std::string bytes;
    std::string message; // what the tool says after "edgewave save: " and the file's path
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class DamagedSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(DamagedSave, IsRefusedByTheSaveTool) {
    test::TempDir data;
    Outcome o = ShowSave(data, GetParam().bytes);
    const std::string path = (data.Path() / "SaveFile.sav").string();
    ExpectCleanRefusal(o, "edgewave save: " + path + GetParam().message);
    EXPECT_EQ(WEXITSTATUS(o.status), 1) << o.output;
    EXPECT_EQ(o.output.find('{'), std::string::npos) << "nothing is shown of a damaged save:\n" << o.output;
    EXPECT_EQ(Slurp(path), GetParam().bytes) << "showing a save never changes it";
}

std::vector<SaveCase> SaveCases() {
    const std::string good = GoodSave();
    std::string newer = good;
    newer[9] = 2; // the major version, after the record type, the root id and the header id
    std::string scrambled = good;
    for (size_t i = 20; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0xFF);
    const std::string oversized = good + std::string(game::SaveLoadManager::kMaxFileBytes, '\0');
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

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSave, ::testing::ValuesIn(SaveCases()),
                         [](const auto& c) { return std::string(c.param.name); });

/// A save as the save tool takes it, of a player with 50,000 coins.
const char* const kRichSave = R"({"state": [true, false, false, false, false, false, false],
    "charactersState": [true, false, false, false, false], "stats": [50000, 0, 0, 0], "statsItem": [0, 0, 0]})";

// The save tool's JSON: refused with its reason, and the save in the folder stays as it was.
class BadSaveJson : public ::testing::TestWithParam<TextCase> {};

TEST_P(BadSaveJson, IsRefusedAndTheSaveIsKept) {
    test::TempDir data;
    data.Write("good.json", kRichSave);
    ASSERT_EQ(
        RunGame("save write " + (data.Path() / "good.json").string() + " --data-dir " + data.Path().string())
            .status,
        0);
    const std::string before = Slurp(data.Path() / "SaveFile.sav");
    data.Write("bad.json", GetParam().text);
    ExpectCleanRefusal(
        RunGame("save write " + (data.Path() / "bad.json").string() + " --data-dir " + data.Path().string()),
        GetParam().message);
    EXPECT_EQ(Slurp(data.Path() / "SaveFile.sav"), before);
}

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
    const char* args;
    const char* message;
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
    ExpectCleanRefusal(o, GetParam().message);
    if (GetParam().usage) {
        EXPECT_EQ(WEXITSTATUS(o.status), 2) << o.output;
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
        ArgsCase{"NoSuchContent", "--headless --content /nonexistent/content", "content"},
        ArgsCase{"NoSuchScript", "--headless --script /nonexistent/run.txt", "script"},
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
        ArgsCase{"SaveToolUnknownFlag", "save show --fly", "--fly"}));

class BadScenario : public ::testing::TestWithParam<TextCase> {};

TEST_P(BadScenario, IsRefusedWithItsLine) {
    test::TempDir data;
    fs::path script = data.Path() / "run.txt";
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

// ---------------------------------------------------------------- the save file during play

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Two instances of the game saving often into one folder at once: each save has its own temporary
// file, so none fails and none stays behind.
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
    EXPECT_EQ(FilesIn(data.Path()), (std::vector<fs::path>{"SaveFile.sav", "both.sh", "saves.txt"}));
}

// A save file damaged by one byte cannot be read: the game keeps it aside before its first save,
// says where (once on stderr, and on the screen), and the copy still explains what is wrong.
TEST(SaveFolder, AnUnreadableSaveIsKeptAsideBeforeTheGameSaves) {
    test::TempDir data;
    const std::string dir = " --data-dir " + data.Path().string();
    data.Write("rich.json", kRichSave);
    ASSERT_EQ(RunGame("save write " + (data.Path() / "rich.json").string() + dir).status, 0);
    std::string damaged = Slurp(data.Path() / "SaveFile.sav");
    damaged[0] = 7; // no longer the stream's header record
    data.Write("SaveFile.sav", damaged);
    data.Write("run.txt",
               "wait 3\nget /SaveNotice/Label#Text.text\ncall /Controller#GameManager.ChangeUI GameOver\n"
               "wait 20s\nassert /Controller#GameManager.tallyClosed == true\n");

    Outcome o =
        RunGame("--headless --quiet --scene PlayScene --script " + (data.Path() / "run.txt").string() + dir);
    ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.output;
    std::vector<fs::path> copies;
    for (const fs::path& f : FilesIn(data.Path()))
        if (f.string().rfind("SaveFile.sav.unreadable-", 0) == 0) copies.push_back(data.Path() / f);
    ASSERT_EQ(copies.size(), 1u) << o.output;
    EXPECT_EQ(Slurp(copies[0]), damaged) << "the copy is the damaged file as it was";
    const std::string told = "Your save file could not be read; a copy is kept in " + copies[0].string();
    size_t saidOnStderr = 0;
    for (size_t at = o.output.find("error: " + told + "\n"); at != std::string::npos;
         at = o.output.find("error: " + told + "\n", at + 1))
        ++saidOnStderr;
    EXPECT_EQ(saidOnStderr, 1u) << o.output;
    EXPECT_NE(o.output.find("/SaveNotice/Label#Text.text = \"" + told + "\""), std::string::npos) << o.output;

    ExpectCleanRefusal(RunGame("save show " + copies[0].string()), "is damaged: at byte 1");
    Outcome fresh = RunGame("save show" + dir);
    EXPECT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(fresh.output.find("50000"), std::string::npos) << "the new save starts fresh:\n"
                                                             << fresh.output;
}

} // namespace
