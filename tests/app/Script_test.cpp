// Scenario scripts and the headless executable.

#include "app/Script.h"
#include "engine/core/Inspect.h"
#include "engine/ui/Input.h"
#include "support/Harness.h"
#include "support/engine/Probe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

using test::Probe;
using test::TestWorld;

namespace {

// The reason is only a part of the expected message, so the rest of the wording can change without
// touching the table.
struct BadLine {
    const char* line;
    const char* reason;
};

class BadScript : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScript, NamesTheLineAndTheReason) {
    app::Script s;
    std::vector<std::string> errors;
    std::string text = std::string("# header\nwait 1\n") + GetParam().line + "\n";
    EXPECT_FALSE(app::ParseScript(text, "run.txt", s, errors));
    // Exactly one error: the good lines around it add none, and errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("run.txt:3: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
}

// An object's path without a component is accepted for its active flag, as a test below shows, so
// "/A.shown" checks that other names are refused there while parsing.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    ::testing::Values(BadLine{"jump 3", "unknown command"}, BadLine{"wait many", "bad number"},
                      BadLine{"wait -2", "bad number"}, BadLine{"press", "key name"},
                      BadLine{"press banana", "key name"}, BadLine{"mouse move 1", "mouse takes"},
                      BadLine{"set /A#Probe.value", "set takes"}, BadLine{"get A.value", "expected a path"},
                      BadLine{"assert /A#Probe.value = 3", "assert takes"},
                      BadLine{"dump now", "no arguments"}, BadLine{"focus away", "focus takes"},
                      BadLine{"get /A.shown", "expected a path"}));

TEST(Script, RunsCommandsBetweenFrames) {
    TestWorld w(
        R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})",
        test::RegisterProbe);
    app::Script s;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        app::ParseScript("set /A#Probe.value 40\ncall /A#Probe.Add 2\nwait 3\nassert /A#Probe.value == 42\n"
                         "call /A#Probe.Say hello world\nexpect-log a:say hello world\nquit\nwait 100\n",
                         "s.txt", s, errors));
    // The runner reads the world's own log, which is where expect-log has to find the line that
    // Say writes.
    app::ScriptRunner runner(std::move(s), "s.txt", &w.Log());
    int frames = runner.Advance(w.W(), 1.0f / 60);
    // Advance runs commands until a wait and returns its frame count; stepping the world is left
    // to the caller. This first call sets 40, adds 2 and stops at "wait 3".
    EXPECT_EQ(frames, 3);
    w.Frames(frames);
    // The second call picks up after the wait, finds 42 and runs on to quit. It returns 0, so the
    // "wait 100" behind the quit is not reached.
    EXPECT_EQ(runner.Advance(w.W(), 1.0f / 60), 0);
    EXPECT_FALSE(runner.Failed());
    EXPECT_TRUE(w.W().QuitRequested());
    EXPECT_EQ(w.Get<Probe>("/A")->frames, 3);
}

// An object's own active flag by path, and the window's focus, as a script sees and feeds them.
TEST(Script, ReadsAndSetsAnObjectsActiveFlagAndFeedsTheFocus) {
    TestWorld w(
        R"({"version": 1, "objects": [{"name": "A", "children": [{"name": "B", "active": false}]}]})");
    app::Script s;
    std::vector<std::string> errors;
    // The streamed errors.front() is evaluated only when the assertion fails, so it is not read
    // from the empty list of a good parse.
    ASSERT_TRUE(
        app::ParseScript("assert /A.active == true\nassert /A/B.active == false\nset /A/B.active true\n"
                         "assert /A/B.active == true\nfocus lost\nwait 1\n",
                         "s.txt", s, errors))
        << errors.front();
    app::ScriptRunner runner(std::move(s), "s.txt", &w.Log());
    w.Frames(runner.Advance(w.W(), 1.0f / 60));
    EXPECT_FALSE(runner.Failed());
    EXPECT_TRUE(w.Obj("/A/B")->ActiveSelf());
    EXPECT_FALSE(w.W().GetInput().HasFocus());
    std::string error;
    // A number is refused and not taken as true, and the error names the path as the script wrote
    // it.
    EXPECT_FALSE(ew::SetField(w.W(), "/A/B.active", 3, error));
    EXPECT_EQ(error, "/A/B.active takes true or false");
    ew::json value;
    EXPECT_FALSE(ew::GetField(w.W(), "/Nowhere.active", value, error));
    EXPECT_EQ(error, "no object at /Nowhere");
}

TEST(Script, AFailedAssertStopsTheRun) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})",
                test::RegisterProbe);
    app::Script s;
    std::vector<std::string> errors;
    ASSERT_TRUE(app::ParseScript("assert /A#Probe.value == 1\nwait 5\n", "s.txt", s, errors));
    app::ScriptRunner runner(std::move(s), "s.txt", &w.Log());
    // The failed assert on the first line ends the script, so this is 0 and not the 5 of the wait
    // after it. The message carries the script's name and line, the value found and the one
    // expected.
    EXPECT_EQ(runner.Advance(w.W(), 1.0f / 60), 0);
    EXPECT_TRUE(runner.Failed());
    EXPECT_TRUE(w.Log().Contains("s.txt:1: assert failed: /A#Probe.value is 0, expected 1"));
}

// Returns standard output and drops standard error. The status is what pclose reports, a wait
// status and not a bare exit code, so callers compare it only with 0.
std::string RunGame(const std::string& args, int& status) {
    std::string cmd = std::string(EDGEWAVE_TEST_BINARY_DIR) + "/edgewave --content " +
                      EDGEWAVE_SOURCE_CONTENT + " " + args + " 2>/dev/null";
    // The pointer closes the pipe if appending to the string throws. On the normal way out,
    // release() below hands it over, so that pclose runs once and its status is kept.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    status = pclose(pipe.release());
    return out;
}

TEST(Executable, HeadlessRunsAreDeterministicAndBadInputFails) {
    test::TempDir data;
    std::string common =
        "--headless --frames 120 --seed 7 --dump-state --quiet --data-dir " + data.Path().string();
    // Both runs share one data folder, one after the other, so whatever the first leaves there
    // must not change the second's dump.
    int s1 = -1, s2 = -1;
    std::string a = RunGame(common, s1), b = RunGame(common, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(a, b);
    // Makes sure that the equal outputs really are state dumps and not two blank texts.
    EXPECT_NE(a.find("\"hash\""), std::string::npos);

    int status = 0;
    RunGame("--headless --frames abc", status);
    EXPECT_NE(status, 0);
    // The first line is valid, so the script has to be refused for its second.
    data.Write("bad.txt", "wait 1\nfly away\n");
    RunGame("--headless --script " + (data.Path() / "bad.txt").string(), status);
    EXPECT_NE(status, 0);
    RunGame("--headless --scene NoSuchScene --frames 1", status);
    EXPECT_NE(status, 0);
}

} // namespace
