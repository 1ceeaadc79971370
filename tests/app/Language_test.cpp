// The player's language in whole runs of the executable: chosen by the environment's variables or
// by the settings screen's Language row (which overrides them, at once, and is remembered), drawn
// into the screenshot while the state dump stays the same English as ever. The content is the
// game's own beside the tests' tiny catalogues (tests/fixtures/locale).

#include "AppRun.h"
#include "engine/core/Translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using apptest::Cli;
using apptest::CliRun;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        // The game's content with the tests' catalogues beside it, where the game looks for them.
        fs::create_directory_symlink(test::GameContentDir(), dir.Path() / "content");
        fs::create_directory_symlink(EDGEWAVE_TEST_BINARY_DIR "/fixtures/locale", dir.Path() / "locale");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        ew::language::SetCatalogueDir("");
        ew::language::Choose({});
    }
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> args{"--headless", "--quiet",
                                      "--content",  (dir.Path() / "content").string(),
                                      "--data-dir", (dir.Path() / "data").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    test::TempDir dir;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(Language, ARunInGermanDumpsWhatARunInEnglishDumpsAndDrawsItsOwnWords) {
    auto run = [&](const char* lang) {
        if (lang) setenv("LANG", lang, 1);
        const std::string shot = (dir.Path() / (std::string(lang ? lang : "none") + ".png")).string();
        CliRun r = Cli(Args({"--scene", "PlayScene", "--autoplay", "--seed", "1", "--seconds", "8",
                             "--dump-state", "--screenshot", shot}));
        EXPECT_EQ(r.code, 0) << r.err;
        return std::make_pair(r, Slurp(shot));
    };
    auto [english, englishShot] = run(nullptr);
    EXPECT_EQ(ew::language::Current(), "en");
    auto [german, germanShot] = run("de_DE.UTF-8");
    EXPECT_EQ(ew::language::Current(), "de");
    ASSERT_FALSE(english.Dump().empty());
    EXPECT_EQ(german.Dump(), english.Dump()) << "fields, labels and hash stay English";
    EXPECT_NE(german.Dump().find("\"Level 1\""), std::string::npos) << "the level caption, as written";
    ASSERT_FALSE(germanShot.empty());
    EXPECT_TRUE(germanShot != englishShot) << "the level caption drawn as \"Stufe 1\"";
}

TEST_F(Language, TheLanguageRowOverridesTheVariablesAtOnceAndIsRemembered) {
    const std::string config = (dir.Path() / "config").string();
    const std::string row = "/Canvas/Panels/Settings/Language/Button";
    auto run = [&](const std::string& script) {
        dir.Write("run.txt", "wait 5\ncall /Canvas/Panels/Main/Settings#Button.Click\nwait 1\n" + script);
        CliRun r = Cli(
            Args({"--scene", "Menu", "--config-dir", config, "--script", (dir.Path() / "run.txt").string()}));
        EXPECT_EQ(r.code, 0) << r.err;
    };
    setenv("LANG", "fr_FR.UTF-8", 1);
    run("assert " + row + "/Value#Text.text == \"Automatic\"\n");
    EXPECT_EQ(ew::language::Current(), "fr") << "Automatic follows the variables";

    // Bahasa Indonesia, Español, Português (Brasil), Deutsch: the catalogue is in use at once.
    std::string clicks;
    for (int i = 0; i < 4; ++i) clicks += "call " + row + "#Button.Click\n";
    run(clicks + "wait 1\nassert " + row + "/Value#Text.text == \"Deutsch\"\n");
    EXPECT_EQ(ew::language::Current(), "de");
    EXPECT_NE(Slurp(dir.Path() / "config/settings.json").find("\"language\": \"de\""), std::string::npos);

    run("assert " + row + "/Value#Text.text == \"Deutsch\"\n");
    EXPECT_EQ(ew::language::Current(), "de") << "remembered, over LANG";

    // Français, English, then Automatic again: the variables decide once more.
    run("call " + row + "#Button.Click\nassert " + row + "/Value#Text.text == \"Français\"\n" + "call " +
        row + "#Button.Click\nassert " + row + "/Value#Text.text == \"English\"\n");
    EXPECT_EQ(ew::language::Current(), "en") << "English over LANG=fr";
    run("call " + row + "#Button.Click\nwait 1\nassert " + row + "/Value#Text.text == \"Automatic\"\n");
    EXPECT_EQ(ew::language::Current(), "fr");
}

} // namespace
