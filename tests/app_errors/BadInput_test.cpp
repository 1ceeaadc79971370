// Bad input at every door of the executable: damaged save files, content with each kind of mistake,
// wrong command-line arguments and bad scenario lines. Each gives a clear message and a non-zero
// exit, never a crash (an exit by a signal).

#include "support/Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string output; // stdout and stderr together
};

Outcome RunGame(const std::string& args, const std::string& input = "/dev/null") {
    std::string cmd = std::string(EDGEWAVE_TEST_BINARY_DIR) + "/edgewave " + args + " 2>&1 <" + input;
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

/// A copy of the game's content with `file` replaced by `text` (or removed when text is null).
struct DamagedContent {
    test::TempDir dir;
    DamagedContent(const std::string& file, const char* text) {
        fs::copy(test::GameContentDir(), dir.Path() / "content", fs::copy_options::recursive);
        fs::path p = dir.Path() / "content" / file;
        if (text)
            std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        else
            fs::remove(p);
    }
    std::string Path() const { return (dir.Path() / "content").string(); }
};

// ---------------------------------------------------------------- content

struct ContentCase {
    const char* name;
    const char* file;
    const char* text; // null: the file is missing
    const char* message;
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class BadContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(BadContent, IsNamedAndRefused) {
    const ContentCase& c = GetParam();
    DamagedContent content(c.file, c.text);
    test::TempDir data;
    // Both doors: the content check (which has nothing to say of a file that is not there), and a
    // headless run starting in the play scene.
    if (c.text) ExpectCleanRefusal(RunGame("--check-content --content " + content.Path()), c.message);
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
        ContentCase{"MissingScene", "scenes/PlayScene.json", nullptr, "PlayScene"},
        ContentCase{"BrokenTemplate", "templates/enemies/grunt.json", "{\"version\": 1, \"root\": 5}",
                    "templates/enemies/grunt"},
        ContentCase{"BadSettings", "settings.json", "{\"version\": 1, \"physicsStep\": \"fast\"}",
                    "settings.json"}));

// ---------------------------------------------------------------- save files

struct SaveCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class DamagedSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(DamagedSave, IsRefusedByTheSaveTool) {
    test::TempDir data;
    std::ofstream(data.Path() / "SaveFile.sav", std::ios::binary) << GetParam().bytes;
    ExpectCleanRefusal(RunGame("save print --data-dir " + data.Path().string()), "");
}

std::string GoodSave() {
    test::TempDir data;
    data.Write("save.json",
               R"({"state": [true], "charactersState": [true], "stats": [1, 2, 3, 4], "statsItem": [1]})");
    RunGame("save write - --data-dir " + data.Path().string(), (data.Path() / "save.json").string());
    std::ifstream in(data.Path() / "SaveFile.sav", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<SaveCase> SaveCases() {
    std::string good = GoodSave();
    std::vector<SaveCase> cases{
        {"Empty", ""}, {"Text", "not a save at all"}, {"OneByte", std::string(1, '\0')}};
    if (good.size() > 8) {
        cases.push_back({"Truncated", good.substr(0, good.size() / 2)});
        cases.push_back({"HeaderOnly", good.substr(0, 17)});
        std::string flipped = good;
        for (size_t i = 20; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
        cases.push_back({"Scrambled", flipped});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSave, ::testing::ValuesIn(SaveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- command line and scenario lines

struct ArgsCase {
    const char* name;
    const char* args;
    const char* message;
};
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class BadArguments : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(BadArguments, AreRefused) {
    test::TempDir data;
    ExpectCleanRefusal(RunGame(std::string(GetParam().args) + " --data-dir " + data.Path().string()),
                       GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(ArgsCase{"UnknownFlag", "--headless --fly", "--fly"},
                      ArgsCase{"NegativeFrames", "--headless --frames -3", "frames"},
                      ArgsCase{"FramesNotANumber", "--headless --frames lots", "frames"},
                      ArgsCase{"MissingValue", "--headless --seed", "seed"},
                      ArgsCase{"NoSuchContent", "--headless --content /nonexistent/content", "content"},
                      ArgsCase{"NoSuchScript", "--headless --script /nonexistent/run.txt", "script"},
                      ArgsCase{"NoSuchScene", "--headless --frames 2 --scene Nowhere", "Nowhere"},
                      ArgsCase{"BadControls", "--headless --controls feet", "controls"},
                      ArgsCase{"BadAds", "--headless --ads maybe", "ads"}));

struct ScriptCase {
    const char* name;
    const char* script;
    const char* message;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class BadScenario : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(BadScenario, IsRefusedWithItsLine) {
    test::TempDir data;
    fs::path script = data.Path() / "run.txt";
    std::ofstream(script, std::ios::binary) << GetParam().script;
    ExpectCleanRefusal(RunGame("--headless --scene PlayScene --script " + script.string() + " --data-dir " +
                               data.Path().string()),
                       GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenario,
    ::testing::Values(
        ScriptCase{"UnknownCommand", "wait 1\njump 3\n", "run.txt:2"},
        ScriptCase{"BadNumber", "wait soon\n", "run.txt:1"},
        ScriptCase{"BadKey", "press banana\n", "run.txt:1"},
        ScriptCase{"NoSuchObject", "wait 2\nget /Nobody#Camera.main\n", "Nobody"},
        ScriptCase{"NoSuchField", "wait 2\nset /Controller#GameManager.nothing 3\n", "nothing"},
        ScriptCase{"FailedAssert", "wait 2\nassert /Controller#LevelManager.level == 99\n", "level"},
        ScriptCase{"MissedLog", "wait 2\nexpect-log a line no one writes\n", "a line no one writes"},
        ScriptCase{"BinaryJunk", "\x01\x02\xff\xfe\n", "run.txt:1"},
        ScriptCase{"BadPadButton", "wait 1\npad press z\n", "run.txt:2"},
        ScriptCase{"PadAxisOutOfRange", "pad axis leftx 1.5\n", "run.txt:1"},
        ScriptCase{"PadNeverPluggedIn", "wait 1\npad press a\n", "pad connect"},
        ScriptCase{"PadPluggedInTwice", "pad connect\npad connect\n", "already"}));

} // namespace
