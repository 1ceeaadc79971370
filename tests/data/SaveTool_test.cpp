// `edgewave save show` and `edgewave save write`: the save as JSON and back, and clear refusals of
// bad input that leave the save as it was.

#include "app/SaveTool.h"
#include "data/SaveLoadManager.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Runs the save tool inside the test process and checks its exit code, its printed text and the
// save file it leaves on disk. Each test works in its own temporary directory: it puts input
// there, calls the tool through one helper that captures both output streams, then compares the
// results. A single JSON text serves as both the input to write and the exact output expected from
// show, so the two commands are tested as inverses.
struct ToolRun {
    int code;
    std::string out, err;
};

// "save" goes in before any pointer is taken, because inserting may move the strings that argv
// points into. The original stream buffers go back before the return, since the local ones die
// with this call.
ToolRun SaveTool(std::vector<std::string> args) {
    args.insert(args.begin(), "save");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    int code = app::RunSaveTool(static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
}

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, not an
// error.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Compared character for character with the output of show, so key order, indentation and the
// final newline all matter.
const char* const kSave = R"({
  "state": [true,false,true,false,false,false,false],
  "charactersState": [true,false,false,false,true],
  "stats": [150,320,3,-2],
  "statsItem": [2,0,1]
}
)";

TEST(SaveTool, WritesAndShowsTheSave) {
    test::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    dir.Write("save.json", kSave);
    ToolRun w = SaveTool({"write", (dir.Path() / "save.json").string(), "--data-dir", data});
    ASSERT_EQ(w.code, 0) << w.err;

    game::ManagerData d;
    std::string error;
    // Reads the file through the game's own loader, so a mistake shared by write and show cannot
    // hide here.
    ASSERT_TRUE(game::SaveLoadManager::ReadFile(data + "/SaveFile.sav", d, error)) << error;
    EXPECT_EQ(d.stats, std::vector<int32_t>({150, 320, 3, -2}));

    ToolRun s = SaveTool({"show", "--data-dir", data});
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_EQ(s.out, kSave);
}

TEST(SaveTool, RefusesBadInputAndKeepsTheSave) {
    test::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    dir.Write("good.json", kSave);
    // Must stop the test on failure: with no save on disk, every later comparison would be empty
    // against empty and pass.
    ASSERT_EQ(SaveTool({"write", (dir.Path() / "good.json").string(), "--data-dir", data}).code, 0);
    const std::string before = Slurp(data + "/SaveFile.sav");

    struct Case {
        const char* json;
        const char* reason;
    };
    // The third entry also has arrays of the wrong length, so it expects a missing key to be
    // reported first. 4294967296 is 2^32, which would become 0 if cut to 32 bits.
    const Case cases[] = {
        {R"({"state": [true)", "not valid JSON"},
        {R"([1, 2])", "expected an object"},
        {R"({"state": [], "charactersState": [], "stats": []})", "missing statsItem"},
        {R"({"state": [true,false,true,false,false,false], "charactersState": [true,false,false,false,true],
            "stats": [1,2,3,4], "statsItem": [1,2,3]})",
         "state must be an array of 7"},
        {R"({"state": [1,0,1,0,0,0,0], "charactersState": [true,false,false,false,true],
            "stats": [1,2,3,4], "statsItem": [1,2,3]})",
         "only true or false"},
        {R"({"state": [true,false,true,false,false,false,false], "charactersState": [true,false,false,false,true],
            "stats": [1,2,3,4294967296], "statsItem": [1,2,3]})",
         "32-bit integers"},
        {R"({"state": [true,false,true,false,false,false,false], "charactersState": [true,false,false,false,true],
            "stats": [1,2,3,4], "statsItem": [1,2,3], "coins": 5})",
         "unknown key \"coins\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        dir.Write("bad.json", c.json);
        ToolRun r = SaveTool({"write", (dir.Path() / "bad.json").string(), "--data-dir", data});
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(data + "/SaveFile.sav"), before);
    }
    ToolRun missing = SaveTool({"write", (dir.Path() / "nothing.json").string(), "--data-dir", data});
    EXPECT_NE(missing.code, 0);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST(SaveTool, ShowReportsAMissingOrDamagedSave) {
    test::TempDir dir;
    ToolRun none = SaveTool({"show", "--data-dir", dir.Path().string()});
    EXPECT_NE(none.code, 0);
    EXPECT_NE(none.err.find("no save file"), std::string::npos) << none.err;

    // The explicit length is needed because the text starts with a zero byte and would otherwise
    // end up empty.
    dir.Write("SaveFile.sav", std::string("\0\1\0\0\0", 5));
    ToolRun damaged = SaveTool({"show", "--data-dir", dir.Path().string()});
    EXPECT_NE(damaged.code, 0);
    EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
    // A damaged save must not leave partial JSON on standard output.
    EXPECT_TRUE(damaged.out.empty());
}

} // namespace
