// Starting the game as a player does: the content found from the executable's own folder (not the
// working directory), the one error listing every folder tried, usage errors with exit code 2 and
// a one-line hint, only warnings and errors on standard error unless --verbose (and nothing on a
// first start), the log file, and the manual page in step with --help.

#include "AppRun.h"

#include "app/ContentDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using apptest::Cli;

// ---------------------------------------------------------------- where the content is

/// A folder standing for a machine: an executable's folder and places that may hold content.
struct Machine {
    // Has to stay ahead of exe, whose initial value is built from this folder; members are
    // initialised in the order they are declared. The path in exe is only a name until a test
    // creates the folder.
    test::TempDir dir;
    std::string exe = (dir.Path() / "games").string();
    // Makes a folder count as content by giving it a settings.json, and returns its path in the
    // form the search reports. The path is resolved after the file is written, so links in the way
    // to the temporary folder do not spoil the comparison.
    std::string Content(const std::string& rel) const {
        dir.Write(rel + "/settings.json", "{}");
        return fs::weakly_canonical(dir.Path() / rel).string();
    }
};

// Starts with nothing to find, then adds content at the later place and afterwards at the first
// one. Each step changes the answer, which shows the order of preference and not just that both
// places work.
TEST(ContentSearch, AnInstalledTreeOrABuildFolderIsFoundBesideTheExecutable) {
    Machine m;
    fs::create_directories(m.exe);
    // Where nothing holds content, every place is listed: beside the executable, then the installed
    // data folder.
    app::ContentSearch none = app::FindContent("", nullptr, m.exe);
    EXPECT_EQ(none.found, "");
    ASSERT_EQ(none.tried.size(), 3u);
    EXPECT_EQ(none.tried[0], fs::weakly_canonical(fs::path(m.exe) / "content").string());
    // Going up three levels from share/games/edgewave must end at the folder that holds games/, so
    // the data folder is looked for relative to the executable and not at a fixed place.
    EXPECT_EQ(fs::path(none.tried[1]).parent_path().parent_path().parent_path(),
              fs::weakly_canonical(m.dir.Path()))
        << "share/games/edgewave beside games/: " << none.tried[1];
    std::string error = none.Error();
    for (const std::string& dir : none.tried)
        EXPECT_NE(error.find("\n  " + dir + "\n"), std::string::npos) << error;
    EXPECT_NE(error.find("--content DIR or EDGEWAVE_CONTENT=DIR"), std::string::npos) << error;

    // An installed tree unpacked anywhere (a DESTDIR, a .deb taken apart).
    std::string installed =
        m.Content(fs::relative(none.tried[1], fs::weakly_canonical(m.dir.Path())).string());
    // The content was written at the path the first search itself reported, so this stays right if
    // the layout of the installed tree changes in depth or name.
    EXPECT_EQ(app::FindContent("", nullptr, m.exe).found, installed);
    // A build folder's content link wins over that.
    std::string build = m.Content("games/content");
    app::ContentSearch found = app::FindContent("", "", m.exe); // an empty EDGEWAVE_CONTENT is unset
    EXPECT_EQ(found.found, build);
    // The search stops at the first hit and lists that hit too, so a single entry means the later
    // places were not looked at.
    EXPECT_EQ(found.tried.size(), 1u);
}

// The option comes before the environment variable, and either of them replaces the search beside
// the executable. Real content is placed there, so a search that fell back would find something
// and the cases with an empty folder would fail.
TEST(ContentSearch, AFolderGivenIsTheOnlyOneTried) {
    Machine m;
    std::string beside = m.Content("games/content");
    std::string given = m.Content("mine");
    std::string fromEnv = m.Content("env");
    std::string empty = (m.dir.Path() / "empty").string();
    fs::create_directories(empty);
    // The variable is held as a pointer because null, meaning not set, is a case of its own. The
    // pointers lead into fromEnv and empty, which must outlive the table and stay unchanged.
    const struct {
        const char* what;
        std::string option;
        const char* env;
        std::string found;
    } cases[] = {
        {"--content over EDGEWAVE_CONTENT", given, fromEnv.c_str(), given},
        {"EDGEWAVE_CONTENT over the executable's folder", "", fromEnv.c_str(), fromEnv},
        {"a given folder without content", empty, nullptr, ""},
        {"an EDGEWAVE_CONTENT without content", "", empty.c_str(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::ContentSearch s = app::FindContent(c.option, c.env, m.exe);
        EXPECT_EQ(s.found, c.found);
        EXPECT_EQ(s.tried.size(), 1u) << "never falls back to " << beside;
    }
}

TEST(ContentSearch, TheExecutableFolderComesFromTheSystem) {
    // The test binaries sit beside the game's executable.
    EXPECT_TRUE(fs::equivalent(app::ExecutableDir(), EDGEWAVE_TEST_BINARY_DIR)) << app::ExecutableDir();
}

// ---------------------------------------------------------------- the executable, as a process

struct Process {
    // Stays -1 when the command could not be started, and is set to it again when the shell did
    // not exit normally. No test here expects it, so such a case fails on the exit code.
    int code = -1;
    std::string out, err;
};

/// `edgewave ARGS` in `cwd` with the environment changes `env` ("NAME=value ..."), stdout and
/// stderr apart. EDGEWAVE_CONTENT is unset unless `env` sets it.
Process Edgewave(const std::string& args, const fs::path& cwd, const std::string& env = "") {
    // Standard error goes to a file and standard output through the pipe. Reading two pipes one
    // after the other could block when the second fills up. The file lies in the working
    // directory, so it is found among whatever the run leaves there.
    fs::path errFile = cwd / "stderr.txt";
    // The variable is removed first and the caller's settings come after it, so a test can set it
    // again. The paths are quoted for the shell, but the arguments are not: the shell splits them
    // at spaces.
    std::string command = "cd '" + cwd.string() + "' && env -u EDGEWAVE_CONTENT " + env + " " +
                          EDGEWAVE_TEST_BINARY_DIR "/edgewave " + args + " 2>'" + errFile.string() + "'";
    Process p;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return p;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) p.out.append(buf, n);
    // Waits for the command to end, so the error file is complete when it is read below.
    int status = pclose(pipe);
    p.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    p.err = ss.str();
    return p;
}

// Splits at newlines and drops them. A last line without a newline still counts, and an empty text
// gives no lines, so "one line" can be checked by the size.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Startup, ABuildFolderRunsFromAnyWorkingDirectory) {
    test::TempDir elsewhere;
    Process p = Edgewave("--check-content --verbose", elsewhere.Path());
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.out, "content is sound\n");
    // The path is resolved to the real content folder, since a build folder reaches it through a
    // link. The line appears on standard error because the run is verbose.
    EXPECT_NE(p.err.find("content: " + fs::canonical(test::GameContentDir()).string() + "\n"),
              std::string::npos)
        << p.err;
}

TEST(Startup, ContentNowhereIsOneErrorListingWhereItLooked) {
    test::TempDir elsewhere;
    // Naming a folder that does not exist turns off the search beside the executable, which would
    // have found the content. That leaves one folder in the list, so the whole message can be
    // compared.
    Process p = Edgewave("--check-content", elsewhere.Path(), "EDGEWAVE_CONTENT=/nonexistent/content");
    EXPECT_EQ(p.code, app::kExitContent);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "error: cannot find the game's content (a folder holding settings.json); looked in:\n"
                     "  /nonexistent/content\n"
                     "give the folder with --content DIR or EDGEWAVE_CONTENT=DIR\n");
}

TEST(Startup, ANormalRunEchoesOnlyWarningsAndErrorsAndVerboseTheRest) {
    test::TempDir elsewhere;
    // The data folder is relative, so it is made below the temporary working directory.
    const std::string run = "--headless --scene PlayScene --frames 240 --data-dir save";
    for (const char* quiet : {"", " --quiet"}) {
        // Each run has to be a first start, without the save of the run before. Removing a folder
        // that is not there yet is no error.
        fs::remove_all(elsewhere.Path() / "save");
        Process p = Edgewave(run + quiet, elsewhere.Path());
        EXPECT_EQ(p.code, 0) << p.err;
        // Looks at the start of each line, so a message spread over several lines would fail here.
        // A run that says nothing passes.
        for (const std::string& line : Lines(p.err))
            EXPECT_TRUE(line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0) << line;
    }
    fs::remove_all(elsewhere.Path() / "save");
    Process verbose = Edgewave(run + " --verbose", elsewhere.Path());
    EXPECT_EQ(verbose.code, 0) << verbose.err;
    // A first start: the save file is new, which is said at information level.
    EXPECT_NE(verbose.err.find("\nsave file: save/SaveFile.sav (new: written at the first save)\n"),
              std::string::npos)
        << verbose.err;
    EXPECT_NE(verbose.err.find("Ads are ready!"), std::string::npos) << "the game's own information lines";
}

// A new player's first start has nothing to act on, so the terminal hears nothing; the log file in the
// data folder keeps the records (the save not there yet), and the next start keeps them beside its own.
TEST(Startup, AFirstStartPrintsNothingAndTheLogFileKeepsTheRecords) {
    test::TempDir elsewhere;
    const fs::path data = elsewhere.Path() / "save";
    const std::string run = "--headless --scene PlayScene --frames 240 --data-dir save";
    auto text = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string previous;
    for (int start : {1, 2}) {
        SCOPED_TRACE(start);
        Process p = Edgewave(run, elsewhere.Path());
        EXPECT_EQ(p.code, 0);
        EXPECT_EQ(p.err, "");
        if (start == 2) {
            EXPECT_EQ(text(data / "edgewave.log.1"), previous) << "the previous run's lines";
        }
        previous = text(data / "edgewave.log");
    }
    std::vector<std::string> first = Lines(text(data / "edgewave.log.1"));
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].rfind("edgewave ", 0), 0u) << first[0];
    for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i], "error: File does not exist");
    EXPECT_EQ(Lines(previous).size(), 1u) << "the second start finds its save:\n" << previous;

    // --verbose shows everything, the expected records too.
    fs::remove_all(data);
    Process verbose = Edgewave(run + " --verbose", elsewhere.Path());
    EXPECT_NE(verbose.err.find("\nerror: File does not exist\n"), std::string::npos) << verbose.err;
}

TEST(Startup, TheWindowTakesTheIconTheDesktopShows) {
    // One picture: the window's icon in the content is the desktop's largest.
    auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string icon = bytes(test::GameContentDir() / "art/ui/icon.png");
    // Files that are missing read as empty, and two empty pictures would compare equal. The size
    // check rules that out.
    EXPECT_GT(icon.size(), 1000u);
    EXPECT_EQ(icon, bytes(test::GameContentDir() / "../dist/icons/edgewave-256.png"));
    test::TempDir elsewhere;
    Process p = Edgewave("--window --frames 3 --data-dir save", elsewhere.Path()); // SDL's dummy video
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.err.find("no window icon"), std::string::npos) << p.err;
}

// Without a display SDL would fall back to a video driver that draws nowhere, and the game would
// run unseen for ever: the window is refused at once, while headless runs, screenshots included,
// need no display.
TEST(Startup, WithoutADisplayTheWindowIsRefusedAndHeadlessRunsStillDraw) {
    test::TempDir elsewhere;
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
                                  "SDL_AUDIODRIVER=dummy timeout 20";
    Process window = Edgewave("--data-dir save", elsewhere.Path(), noDisplay);
    EXPECT_EQ(window.code, app::kExitNoWindow) << window.err;
    EXPECT_NE(window.err.find("error: no display to open a window on"), std::string::npos) << window.err;
    Process shot =
        Edgewave("--scene PlayScene --screenshot shot.png --data-dir save", elsewhere.Path(), noDisplay);
    EXPECT_EQ(shot.code, 0) << shot.err;
    std::error_code ec;
    EXPECT_GT(fs::file_size(elsewhere.Path() / "shot.png", ec), 10000u) << shot.err;
}

// ---------------------------------------------------------------- the command line

TEST(CommandLine, AUsageErrorExitsWithTwoAndAOneLineHint) {
    test::TempDir dir;
    dir.Write("run.replay", "not looked at");
    const struct {
        std::vector<std::string> args;
        const char* hint;
    } cases[] = {
        {{"--fly"}, "(see edgewave --help)"},
        {{"--frames", "lots"}, "(see edgewave --help)"},
        {{"--seed"}, "(see edgewave --help)"},
        {{"--replay", (dir.Path() / "run.replay").string(), "--record",
          (dir.Path() / "./run.replay").string(), "--data-dir", dir.Path().string()},
         "(see edgewave --help)"},
        {{"--controls", "feet"}, "(see edgewave --help)"},
        {{"--quiet", "--verbose"}, "(see edgewave --help)"},
        {{"--replay", (dir.Path() / "run.replay").string(), "--autoplay"}, "(see edgewave --help)"},
        {{"save", "show", "--bogus"}, "(see edgewave save --help)"},
        {{"save"}, "(see edgewave save --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        apptest::CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, app::kExitUsage);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(std::string(c.hint) + "\n"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Cli({"--help"}).code, 0);
    EXPECT_EQ(Cli({"--version"}).code, 0);
}

TEST(CommandLine, AHeadlessRunStepsTheFramesItIsGiven) {
    constexpr float kSixty = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::optional<int> frames;
        std::optional<float> seconds;
        float delta;
        const char* script;
        const char* screenshot;
        bool toolsEndRun;
        long long steps; // -1: until the script, the bot or the replay ends the run
    };
    const Case cases[] = {
        {"nothing said", {}, {}, kSixty, "", "", false, 600},
        {"--frames 5", 5, {}, kSixty, "", "", false, 5},
        {"--frames 0 with the bot", 0, {}, kSixty, "", "", true, 0},
        {"--frames before --seconds", 7, 10.0f, kSixty, "", "", false, 7},
        {"--seconds 1", {}, 1.0f, kSixty, "", "", false, 60},
        {"--seconds 2.5", {}, 2.5f, kSixty, "", "", false, 150},
        {"--seconds 0.01: a part of a frame is a frame", {}, 0.01f, kSixty, "", "", false, 1},
        {"--seconds 1 of 0.3 s frames", {}, 1.0f, 0.3f, "", "", false, 4},
        {"--seconds 0.3 of 0.01 s frames: a rounding hair over 30 is 30", {}, 0.3f, 0.01f, "", "", false, 30},
        {"--seconds with the bot", {}, 1.0f, kSixty, "", "", true, 60},
        {"a script", {}, {}, kSixty, "run.txt", "", false, -1},
        {"the bot or a replay", {}, {}, kSixty, "", "", true, -1},
        {"a screenshot", {}, {}, kSixty, "", "shot.png", false, 1},
        {"a screenshot of a script's end", {}, {}, kSixty, "run.txt", "shot.png", false, -1},
    };
    for (const Case& c : cases) {
        app::Options o;
        o.frames = c.frames;
        o.seconds = c.seconds;
        o.frameDelta = c.delta;
        o.script = c.script;
        o.screenshot = c.screenshot;
        EXPECT_EQ(app::HeadlessFrameLimit(o, c.toolsEndRun), c.steps) << c.what;
    }
}

// Picks the option names out of the two help texts and looks for each in the manual page in the
// way roff spells it. A new option therefore needs no change here, but it does need an entry in
// the page.
TEST(ManualPage, DescribesEveryOptionOfHelpAndTheVersion) {
    std::ifstream in(test::GameContentDir() / "../dist/edgewave.6");
    ASSERT_TRUE(in);
    std::stringstream page;
    page << in.rdbuf();
    std::string help = Cli({"--help"}).out + Cli({"save", "--help"}).out;
    int options = 0;
    // The step searches two characters after at, and the body sets at to two before the end of the
    // name, so the search goes on right behind it. For a name from 10 to 20, at becomes 18 and the
    // next search starts at 20.
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        size_t end = at + 2;
        // The cast is needed because islower is undefined for a negative char.
        while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-'))
            ++end;
        // A bare "--" without a name is not an option and is passed over.
        if (end == at + 2) continue;
        std::string name = help.substr(at, end - at), roff; // "--data-dir" is "\-\-data\-dir" in roff
        for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.str().find(roff), std::string::npos) << name << " is not in dist/edgewave.6";
        ++options;
        at = end - 2;
    }
    // Counts mentions and not different names. It keeps the test from passing when the help text
    // comes out empty.
    EXPECT_GT(options, 20);
    for (const char* command : {"save show", "save write"})
        EXPECT_NE(page.str().find(command), std::string::npos) << command;
    std::string version = Cli({"--version"}).out; // "edgewave 0.1.0\n"
    ASSERT_EQ(version.rfind("edgewave ", 0), 0u) << version;
    // Drops the nine characters of "edgewave " at the front and the newline at the end: of the 15
    // characters of "edgewave 0.1.0\n", five remain, "0.1.0".
    version = version.substr(9, version.size() - 10);
    EXPECT_NE(page.str().find("\"Edgewave " + version + "\""), std::string::npos) << "the .TH line's version";
}

/// The output of the shell command `command` (its standard output).
std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    pclose(pipe);
    return text;
}

// What a player looks up: every file the game keeps, every variable it (or SDL for it) reads, the
// keys and buttons, the save tool's forms, where to send a bug; and man has no warning about it.
TEST(ManualPage, NamesTheFilesTheVariablesAndTheControls) {
    if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
    const std::string file = " '" + (test::GameContentDir() / "../dist/edgewave.6").string() + "'";
    EXPECT_EQ(Output("man --warnings -l" + file + " 2>&1 >/dev/null"), "");
    // As a player reads it: one line a paragraph, no hyphenation, no formatting.
    const std::string page = Output("MANWIDTH=4000 man -l" + file + " 2>/dev/null | col -bx");
    auto section = [&](const char* name) {
        std::string heading = "\n";
        heading.append(name).push_back('\n');
        size_t at = page.find(heading);
        if (at == std::string::npos) return std::string();
        size_t end = at + 1;
        do end = page.find('\n', end + 1);
        while (end != std::string::npos && end + 1 < page.size() &&
               (page[end + 1] == ' ' || page[end + 1] == '\n'));
        return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    const struct {
        const char* section;
        std::vector<std::string> names;
    } cases[] = {
        {"SYNOPSIS",
         {"edgewave save show [--data-dir dir]", "edgewave save show file", "edgewave save write file"}},
        {"FILES", {"SaveFile.sav", "settings.json", "edgewave.log", "edgewave.log.1", "edgewave.lock"}},
        {"ENVIRONMENT",
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG",
          "EDGEWAVE_CONTENT", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_GAMECONTROLLERCONFIG",
          "SDL_VIDEO_X11_WMCLASS"}},
        {"CONTROLS",
         {"WASD", "1, 2 and 3", "Esc or P", "F11", "With a gamepad", "Start pauses", "B goes back"}},
        {"BUGS", {"edgewave.log"}},
        {"SEE ALSO", {"changelog"}},
    };
    for (const auto& c : cases) {
        const std::string text = section(c.section);
        EXPECT_FALSE(text.empty()) << "no " << c.section << " in\n" << page;
        for (const std::string& name : c.names)
            EXPECT_NE(text.find(name), std::string::npos) << c.section << " does not name " << name << ":\n"
                                                          << text;
    }
}

} // namespace
