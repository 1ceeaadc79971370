// Determinism, record and replay: one seed and one input give one run; a recorded run played back
// ends in its state hash; a damaged recording is refused with a clear error.

#include "AppRun.h"
#include "app/Replay.h"
#include "engine/ui/Input.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using apptest::Cli;
using apptest::CliRun;

// Matches a part of any captured line, so callers can name just the words that matter and leave
// out the rest of the message.
bool Logged(const ew::LogCapture& log, const std::string& part) {
    for (const auto& l : log.Lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

// Binary mode keeps the bytes as they are on disk, which the exact comparison with FormatReplay's
// output below relies on. A file that cannot be opened reads as no text, so a missing recording
// shows up in the callers' first check on its content.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// A seeded autoplay run of 20 s, recorded once for the whole file.
class Recorded : public ::testing::Test {
protected:
    // The folder has to exist before the run, because Data() and File() in the argument list
    // already go through dir_. Nothing is asserted here; the first test checks the exit code of
    // this shared run.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        run_ = new CliRun(Cli({"--headless", "--quiet", "--autoplay", "--frames", "1200", "--seed", "4",
                               "--data-dir", Data("record"), "--record", File(), "--dump-state"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    // Each run gets a folder of its own name under the shared one, so a save left by one run
    // cannot feed into the next.
    static std::string Data(const std::string& name) { return (dir_->Path() / name).string(); }
    static std::string File() { return Data("run.replay"); }

    // Static, because googletest builds a new fixture object for each test while the recorded run
    // has to outlive them all.
    static test::TempDir* dir_;
    static CliRun* run_;
};
test::TempDir* Recorded::dir_ = nullptr;
CliRun* Recorded::run_ = nullptr;

TEST_F(Recorded, ReplayEndsInTheRecordedStateHash) {
    // Fatal checks, since everything after them leans on a finished recording and its 16-character
    // hash.
    ASSERT_EQ(run_->code, 0) << run_->err;
    ASSERT_EQ(run_->Hash().size(), 16u);
    std::string text = Slurp(File());
    // The bot steered, aimed and fired: the recording carries real input, not only frames.
    for (const char* entry : {"\nkey-down ", "\nkey-up ", "\npointer-move ", "\npointer-down 0\n"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
    // The closing line holds both the frame count and the state hash: these are the two things a
    // replay can be checked against.
    EXPECT_NE(text.find("\nend 1200 " + run_->Hash() + "\n"), std::string::npos);

    // Another seed on the command line and a fresh save folder: the file's start wins.
    CliRun replay = Cli({"--headless", "--quiet", "--replay", File(), "--seed", "99", "--data-dir",
                         Data("replay"), "--dump-state"});
    // The exit code tells a script that the run matched, and the dump comparison goes further than
    // the hash: a difference in the state would show up in readable text.
    EXPECT_EQ(replay.code, 0) << replay.err;
    EXPECT_EQ(replay.Hash(), run_->Hash());
    EXPECT_EQ(replay.Dump(), run_->Dump());
    EXPECT_NE(replay.out.find("as recorded"), std::string::npos) << replay.out;
}

TEST_F(Recorded, OneSeedGivesIdenticalDumpsAndAnotherSeedAnotherRun) {
    // The same arguments as the shared run, apart from the data folder and the missing --record.
    // Equal dumps for seed 4 therefore also show that recording does not disturb the run it
    // records.
    auto run = [&](const char* seed, const std::string& data) {
        return Cli({"--headless", "--quiet", "--autoplay", "--frames", "1200", "--seed", seed, "--data-dir",
                    Data(data), "--dump-state"});
    };
    CliRun again = run("4", "again");
    ASSERT_EQ(again.code, 0) << again.err;
    // Without this, two runs that both printed no dump would pass as identical.
    ASSERT_FALSE(again.Dump().empty());
    EXPECT_EQ(again.Dump(), run_->Dump());
    CliRun other = run("5", "other");
    EXPECT_NE(other.Hash(), run_->Hash());
}

TEST_F(Recorded, ADifferentRunThanRecordedIsReported) {
    // A well-formed file whose start was changed: the run goes elsewhere and the replay says so.
    std::string text = Slurp(File());
    // The newlines on both sides make the search match the whole line, so "seed 4" cannot be found
    // inside "seed 42". The text searched for is 8 characters long, which is the length replaced
    // below; the recorded hash on the end line stays that of seed 4.
    size_t at = text.find("\nseed 4\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "\nseed 5\n");
    dir_->Write("changed.replay", text);
    // The capture has to be in place before the run whose messages it collects.
    ew::LogCapture log;
    CliRun replay =
        Cli({"--headless", "--quiet", "--replay", Data("changed.replay"), "--data-dir", Data("changed")});
    // Code 7 is kept for a replay that ran to a different state, apart from 3 for a file that is
    // refused and 2 for a wrong command line.
    EXPECT_EQ(replay.code, 7);
    EXPECT_TRUE(Logged(log, "the recorded run in " + run_->Hash())) << replay.err;
}

TEST_F(Recorded, DamagedFilesAreRefusedBeforeTheRun) {
    const std::string good = Slurp(File());
    ASSERT_GT(good.size(), 200u);
    // Swaps one whole line and keeps the newlines around it: the search includes them, and at + 1
    // steps over the first. A replacement without text leaves a blank line, so later line numbers
    // stay put. The check is EXPECT because ASSERT cannot be used in a lambda that returns a
    // value.
    auto replaceLine = [&](const std::string& line, const std::string& with) {
        std::string t = good;
        size_t at = t.find("\n" + line + "\n");
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) t.replace(at + 1, line.size(), with);
        return t;
    };
    // The + 1 puts the new line after the newline that ends the header part, so the entry lands
    // directly in front of the first frame.
    auto insertBeforeFirstFrame = [&](const std::string& line) {
        std::string t = good;
        t.insert(t.find("\nframe ") + 1, line + "\n");
        return t;
    };
    // Searched from the back and kept with its newline. Cases that pass it to replaceLine cut that
    // newline off again with size() - 1, as replaceLine adds its own.
    std::string lastLine = good.substr(good.rfind("\nend ") + 1);
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // The garbage follows a valid first line, so it is the body that has to be refused and not the
    // header.
    std::string binary = "edgewave replay 1\n";
    // The length is given because the literal starts with a zero byte, where a plain C string
    // would end: 4 raw bytes and the 8 characters of " garbage" make 12.
    binary += std::string("\0\xff\xfe\x01 garbage", 12);
    // The order matters: the command line check further down takes the "jump 3" text as cases[5],
    // so a new case belongs after it. The miscounting end keeps the right hash, which leaves 1199
    // against 1200 frames as its only mistake.
    const Case cases[] = {
        {"an empty file", "", "empty file"},
        {"another file", "P1\n2 2\n0 1 1 0\n", ":1: not an edgewave replay"},
        {"a newer format", "edgewave replay 2" + good.substr(good.find('\n')), ":1: not an edgewave"},
        {"cut before its end", good.substr(0, good.size() - lastLine.size()), "cut short"},
        {"cut in the middle of a line", good.substr(0, good.size() / 2 + 3), ""},
        {"an unknown entry", insertBeforeFirstFrame("jump 3"), "unknown entry \"jump\""},
        {"a frame delta not a number", insertBeforeFirstFrame("frame nan"), "bad frame delta"},
        {"a negative frame delta", insertBeforeFirstFrame("frame -0.5"), "bad frame delta"},
        {"a huge frame delta", insertBeforeFirstFrame("frame 1e30"), "bad frame delta"},
        {"a mouse button out of range", insertBeforeFirstFrame("pointer-down 7"), "bad \"pointer-down\""},
        {"a pointer move missing y", insertBeforeFirstFrame("pointer-move 10"), "bad \"pointer-move\""},
        {"a pointer far off any screen", insertBeforeFirstFrame("pointer-move 1e12 4"),
         "bad \"pointer-move\""},
        {"a key without a name", insertBeforeFirstFrame("key-down"), "bad \"key-down\""},
        {"a touch finger not a number", insertBeforeFirstFrame("touch-down x 1 2"), "bad \"touch-down\""},
        {"a seed among the frames", insertBeforeFirstFrame("frame 0.016\nseed 3"),
         "\"seed\" after the first frame"},
        {"a second seed", replaceLine("scene PlayScene", "seed 3"), "second \"seed\""},
        {"no controls line", replaceLine("controls -", ""), "must come before the frames"},
        {"unknown controls", replaceLine("controls -", "controls joystick"), "controls must be"},
        {"a scene given as a path", replaceLine("scene PlayScene", "scene ../../etc/passwd"),
         "bad scene name"},
        {"an end that miscounts",
         replaceLine(lastLine.substr(0, lastLine.size() - 1), "end 1199 " + run_->Hash()),
         "counts 1199 frames, the file holds 1200"},
        {"an end with a bad hash", replaceLine(lastLine.substr(0, lastLine.size() - 1), "end 1200 xyz"),
         "bad state hash"},
        {"text after the end", good + "frame 0.016\n", "text after the end"},
        {"binary garbage", binary, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Replay parsed;
        std::string error;
        EXPECT_FALSE(app::ParseReplay(c.text, "f.replay", parsed, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this asks that the
        // error begins with the file's name.
        EXPECT_EQ(error.rfind("f.replay:", 0), 0u) << error;
    }
    // Through the command line: the error and exit code 3, and no run.
    dir_->Write("damaged.replay", cases[5].text);
    ew::LogCapture log;
    CliRun replay = Cli({"--headless", "--quiet", "--replay", Data("damaged.replay"), "--dump-state"});
    EXPECT_EQ(replay.code, 3);
    EXPECT_EQ(replay.out, "");
    EXPECT_TRUE(Logged(log, "damaged replay " + Data("damaged.replay") + ":7: unknown entry")) << replay.err;
    EXPECT_EQ(Cli({"--headless", "--quiet", "--replay", Data("missing.replay")}).code, 3);
    // The recording and the bot both feeding the input is a wrong command line, not a bad file.
    EXPECT_EQ(Cli({"--headless", "--quiet", "--replay", File(), "--autoplay"}).code, 2);
    // CRLF line ends (a file that went through another system) read the same.
    std::string crlf;
    for (char ch : good) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    app::Replay a, b;
    std::string error;
    ASSERT_TRUE(app::ParseReplay(good, "good", a, error)) << error;
    ASSERT_TRUE(app::ParseReplay(crlf, "crlf", b, error)) << error;
    EXPECT_EQ(app::FormatReplay(a), app::FormatReplay(b));
    // Byte equality with the recorded file means that parsing drops nothing and that the format
    // has one way to write a given run.
    EXPECT_EQ(app::FormatReplay(a), good);
}

TEST(ReplayFormat, EveryCallAndNumberReadsBackToTheSameBits) {
    using K = ew::InputCall::Kind;
    app::Replay r;
    // The largest 64-bit seed fails to read back if it passes through a signed or floating-point
    // number on the way.
    r.seed = std::numeric_limits<uint64_t>::max();
    r.scene = "PlayScene";
    r.controls = "touch";
    r.ads = "off";
    r.hash = "0123456789abcdef";
    // Values that careless printing would damage: 1/60 and 0.1 have no exact binary form, -0
    // differs from 0 only in its sign bit, and the float just above 1 turns into 1 when printed
    // with six digits.
    const float awkward[] = {1.0f / 60.0f, 0.1f, 1e-7f, 123456.79f, -0.0f, std::nextafter(1.0f, 2.0f)};
    for (float v : awkward) {
        app::ReplayFrame f;
        // Large values are swapped for 0.25 to keep the screen's height plausible: 0.1 gives about
        // 720.1, while 123456.79 gives 720.25.
        f.screen = ew::Vec2{1280.5f, 720.0f + (std::fabs(v) < 1 ? v : 0.25f)};
        // The calls are filled in as kind, key, button, finger and position. Pad calls reuse these
        // fields: the pad's number 3 travels as the finger, and an axis has its name in the key
        // and its value in position.x, held within -1 to 1 here.
        f.calls = {{K::KeyDown, "f11"},
                   {K::KeyUp, "left"},
                   {K::PointerMove, {}, 0, 0, {v, -v}},
                   {K::PointerDown, {}, 2},
                   {K::PointerUp, {}, 1},
                   {K::TouchDown, {}, 0, std::numeric_limits<int64_t>::min(), {v, 3}},
                   {K::TouchMove, {}, 0, -1, {4, v}},
                   {K::TouchUp, {}, 0, 42, {v, v}},
                   {K::ReleaseAll},
                   {K::PadConnected, {}, 0, 3},
                   {K::KeyDown, "pad:a"},
                   {K::PadAxis, "lefty", 0, 0, {std::fabs(v) < 1 ? -v : -1.0f, 0}},
                   {K::PadDisconnected, {}, 0, 3}};
        // The parser refuses negative and huge deltas, so the sign is dropped and values of 1 or
        // more become 0.5.
        f.delta = std::fabs(v) < 1 ? std::fabs(v) : 0.5f;
        r.frames.push_back(f);
    }
    std::string text = app::FormatReplay(r);
    app::Replay back;
    std::string error;
    ASSERT_TRUE(app::ParseReplay(text, "t", back, error)) << error << "\n" << text;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.controls, "touch");
    EXPECT_EQ(back.ads, "off");
    EXPECT_EQ(back.hash, r.hash);
    ASSERT_EQ(back.frames.size(), r.frames.size());
    // Compares representations, because == takes -0 and 0 as equal and would miss a lost sign.
    // Copying with memcpy is the defined way to read a float's bits.
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (size_t i = 0; i < r.frames.size(); ++i) {
        const app::ReplayFrame &a = r.frames[i], &b = back.frames[i];
        EXPECT_EQ(bits(a.delta), bits(b.delta)) << i;
        // Fatal, since the screen is optional and the next line dereferences it.
        ASSERT_TRUE(b.screen);
        EXPECT_EQ(bits(a.screen->y), bits(b.screen->y));
        ASSERT_EQ(a.calls.size(), b.calls.size());
        for (size_t j = 0; j < a.calls.size(); ++j) {
            EXPECT_EQ(a.calls[j].kind, b.calls[j].kind);
            EXPECT_EQ(a.calls[j].key, b.calls[j].key);
            EXPECT_EQ(a.calls[j].button, b.calls[j].button);
            EXPECT_EQ(a.calls[j].finger, b.calls[j].finger);
            EXPECT_EQ(bits(a.calls[j].position.x), bits(b.calls[j].position.x)) << i << " " << j;
            EXPECT_EQ(bits(a.calls[j].position.y), bits(b.calls[j].position.y)) << i << " " << j;
        }
    }
    // Formatting the parsed copy again also covers what is not compared field by field above, such
    // as the scene.
    EXPECT_EQ(app::FormatReplay(back), text);
}

TEST(InputHook, ReportsEachFedCallOnceSoFeedingThemAgainGivesTheSameInput) {
    using K = ew::InputCall::Kind;
    ew::Input live, again;
    std::vector<ew::InputCall> seen;
    // The hook stores a copy of each call, so the list can be fed to the second input after the
    // live one has moved on.
    live.onFeed = [&](const ew::InputCall& c) { seen.push_back(c); };
    live.KeyDown("D");
    live.PointerMove({10, 20});
    live.PointerDown(0);
    live.TouchDown(7, {100, 200});
    live.TouchDown(7, {110, 210}); // a lost lift: ends the old touch inside, reported once
    live.TouchDown(8, {300, 300});
    live.ReleaseAll(); // its releases inside are not reported again
    live.PointerUp(0); // an up without its down
    const K kinds[] = {K::KeyDown,   K::PointerMove, K::PointerDown, K::TouchDown,
                       K::TouchDown, K::TouchDown,   K::ReleaseAll,  K::PointerUp};
    // Eight calls went in and eight must be seen, whatever the input did inside to handle them.
    // Fatal, as seen[0] and seen[4] are read below.
    ASSERT_EQ(seen.size(), std::size(kinds));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].kind, kinds[i]) << i;
    // The key is reported as it was fed, in upper case, while the queries below ask for "d": the
    // replayed input has to fold the case by itself.
    EXPECT_EQ(seen[0].key, "D");
    EXPECT_EQ(seen[4].finger, 7);

    for (const auto& c : seen) app::FeedCall(again, c);
    live.BeginFrame();
    again.BeginFrame();
    // Compares what a game can ask of both inputs. The event counts are checked fatally because
    // the loop after them indexes both lists with one counter.
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(live.KeyPressed("d"), again.KeyPressed("d"));
        EXPECT_EQ(live.KeyHeld("d"), again.KeyHeld("d"));
        EXPECT_EQ(live.PointerPosition(), again.PointerPosition());
        for (int b = 0; b < ew::Input::kButtons; ++b) {
            EXPECT_EQ(live.MouseButton(b), again.MouseButton(b));
            EXPECT_EQ(live.MouseButtonDown(b), again.MouseButtonDown(b));
            EXPECT_EQ(live.MouseButtonUp(b), again.MouseButtonUp(b));
        }
        ASSERT_EQ(live.PointerEvents().size(), again.PointerEvents().size());
        for (size_t i = 0; i < live.PointerEvents().size(); ++i) {
            EXPECT_EQ(live.PointerEvents()[i].kind, again.PointerEvents()[i].kind) << i;
            EXPECT_EQ(live.PointerEvents()[i].pointerId, again.PointerEvents()[i].pointerId) << i;
            EXPECT_EQ(live.PointerEvents()[i].position, again.PointerEvents()[i].position) << i;
        }
    };
    same("first frame");
    // Pressed but no longer held, because ReleaseAll came within the same frame. Checking real
    // values here also rules out that the two inputs agree merely by both being idle.
    EXPECT_TRUE(again.KeyPressed("d"));
    EXPECT_FALSE(again.KeyHeld("d"));
    // The mouse's move and press; three touch presses and three lifts (the first touch drives button
    // 0 like a mouse, so its lift released the mouse's press too).
    EXPECT_EQ(again.PointerEvents().size(), 8u);
    // From here both inputs are fed directly, so a second equal frame shows that the state carried
    // over from the first one matches too.
    live.onFeed = nullptr;
    live.KeyDown("w");
    again.KeyDown("w");
    live.BeginFrame();
    again.BeginFrame();
    same("second frame");
    EXPECT_EQ(seen.size(), std::size(kinds)); // nothing reported once the hook is gone
}

} // namespace
