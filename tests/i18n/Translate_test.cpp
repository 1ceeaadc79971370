// The player's language: the catalogue read from a .mo file (and bad ones refused), the language
// chosen from the environment's variables in gettext's order, and drawn phrases made of the
// translated format and parts, with the English display forms of the game's own catalogue.

#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/ui/UiComponents.h"
#include "render/Fonts.h"
#include "support/Harness.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using ew::Phrase;
namespace language = ew::language;

// Follows a text from catalogue bytes to the drawn label: the bytes are parsed, a language is
// picked from a list of wishes, and phrases and a label are drawn through it. The language
// functions share one catalogue directory and one current language, so a test sets the directory
// first and chooses second, and the fixture undoes both. The font test at the end uses none of
// that state.
const std::string kFixtures = EDGEWAVE_TEST_BINARY_DIR "/fixtures/locale";
const std::string kGame = EDGEWAVE_TEST_BINARY_DIR "/locale";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the catalogue reader refuses.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test starts and ends in English without catalogues.
class Language : public ::testing::Test {
protected:
    void TearDown() override {
        language::SetSystemLanguages({});
        language::SetCatalogueDir("");
        language::Choose({});
    }
    // Choose returns the language it really settled on, so a missing catalogue shows up here. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    static void In(const std::string& dir, const std::string& lang) {
        language::SetCatalogueDir(dir);
        ASSERT_EQ(language::Choose({lang}), lang);
    }
};

TEST_F(Language, ACatalogueIsReadAndABrokenOneRefused) {
    const std::string mo = Slurp(kFixtures + "/de/LC_MESSAGES/edgewave.mo");
    ew::Catalogue good;
    std::string error;
    ASSERT_TRUE(good.Read(mo, error)) << error;
    ASSERT_NE(good.Find("Play"), nullptr);
    EXPECT_EQ(*good.Find("Play"), "Spielen");
    EXPECT_EQ(good.Find("Quit"), nullptr);
    EXPECT_EQ(good.Find(""), nullptr) << "the header is no translation";

    std::string swapped = mo; // the same file written on a big-endian machine
    // Reverses each of the seven 32-bit header words, bytes 0 to 27, and nothing behind them, so
    // that header and tables disagree on byte order.
    for (size_t at = 0; at + 4 <= 28; at += 4)
        std::swap(swapped[at], swapped[at + 3]), std::swap(swapped[at + 1], swapped[at + 2]);
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"empty", ""},
        {"cut inside the header", mo.substr(0, 20)},
        {"not a .mo file", std::string(64, 'x')},
        {"cut inside the tables", mo.substr(0, 40)},
        {"cut inside the texts", mo.substr(0, mo.size() - 3)},
        {"a table past the end",
         [&] {
             std::string b = mo;
             // Bytes 12 to 15 hold the offset of the table of original strings. Four equal bytes
             // read as 0x7f7f7f7f in either byte order, far past the end of the file.
             b[12] = b[13] = b[14] = b[15] = '\x7f';
             return b;
         }()},
        {"a byte-swapped header over little-endian tables", swapped},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        ew::Catalogue cat;
        // The string is shared by all cases; without clearing it, an earlier case's message would
        // satisfy the check for this one.
        error.clear();
        EXPECT_FALSE(cat.Read(c.bytes, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(cat.Size(), 0u);
    }
}

TEST_F(Language, TheVariablesChooseInGettextsOrder) {
    // LANGUAGE goes before LC_ALL, then LC_MESSAGES, then LANG. Codeset and modifier are dropped,
    // and the region too when only the bare language has a catalogue: de_AT@euro gives de, while
    // pt_PT finds neither pt_PT nor pt and ends in en. In sv:de_CH, sv is skipped and de_CH
    // becomes de.
    const struct {
        std::map<std::string, std::string> env;
        const char* chosen;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_AT@euro"}}, "de"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {{{"LANG", "pt_PT.UTF-8"}}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "de"},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "fr_CA.UTF-8"}}, "fr"},
        {{{"LANGUAGE", "fr:de"}, {"LANG", "C.UTF-8"}}, "fr"},
        {{{"LANGUAGE", "sv:de_CH"}, {"LANG", "C.UTF-8"}}, "de"},
        {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LANGUAGE", "sv"}, {"LANG", "fr_FR.UTF-8"}}, "fr"},
        // As gettext: LANGUAGE is not heard while the locale is C.
        {{{"LANGUAGE", "de"}}, "en"},
        {{{"LANGUAGE", "de"}, {"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, "en"},
    };
    language::SetCatalogueDir(kFixtures);
    for (const auto& c : cases) {
        // A static can be used by a lambda without captures, which converts to a plain function
        // pointer. It is assigned separately because a static initialiser would run once and keep
        // the first case.
        static const std::map<std::string, std::string>* env;
        env = &c.env;
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        SCOPED_TRACE(shown);
        auto get = [](const char* name) -> const char* {
            auto it = env->find(name);
            return it == env->end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(language::Choose(language::FromEnvironment(get)), c.chosen);
        EXPECT_EQ(language::Current(), c.chosen);
    }
    // A damaged catalogue is passed over with a warning, as a missing one is.
    test::TempDir dir;
    dir.Write("de/LC_MESSAGES/edgewave.mo", "not a catalogue");
    std::filesystem::create_directory_symlink(kFixtures + "/fr", dir.Path() / "fr");
    language::SetCatalogueDir(dir.Path().string());
    // Opened after the loop, so only the next choice is counted. The absent de_DE catalogue adds
    // no line; the damaged de does.
    ew::LogCapture log;
    EXPECT_EQ(language::Choose({"de_DE.UTF-8", "fr"}), "fr");
    ASSERT_EQ(log.Lines().size(), 2u) << "the warning, and the language chosen";
    EXPECT_EQ(log.Lines()[0].level, ew::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("de/LC_MESSAGES/edgewave.mo cannot be used"), std::string::npos)
        << log.Lines()[0].text;
    // The page's languages (the browser) stand in for the environment.
    language::SetCatalogueDir(kFixtures);
    language::SetSystemLanguages({"es_ES", "de_DE", "de"});
    EXPECT_EQ(language::Choose(language::Automatic()), "de");
}

TEST_F(Language, APhraseIsDrawnFromItsTranslatedFormatAndParts) {
    In(kFixtures, "de");
    // Format and parts are looked up separately: "Untranslated %s" has no German entry but Up has,
    // which gives "Untranslated Hoch". Named placeholders let the translation put hold before
    // fire.
    const struct {
        Phrase phrase;
        const char* english;
        const char* drawn;
    } cases[] = {
        {Phrase("Play"), "Play", "Spielen"},
        {Phrase("Quit"), "Quit", "Quit"},
        {Phrase("Level %s", {Phrase("12")}), "Level 12", "Stufe 12"},
        {Phrase("Last hit: %s", {Phrase("Grunt")}), "Last hit: Grunt", "Zuletzt getroffen von: Schläger"},
        {Phrase("%s / %s", {Phrase("W"), Phrase("Up")}), "W / Up", "W oder Hoch"},
        {Phrase("Untranslated %s", {Phrase("Up")}), "Untranslated Up", "Untranslated Hoch"},
        {Phrase("{fire}: fire{hold}", {Phrase::Named("fire", Phrase("Up")),
                                       Phrase::Named("hold", Phrase(", hold to keep firing"))}),
         "Up: fire, hold to keep firing", "Feuern (halten für Dauerfeuer) mit Hoch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(ew::Compose(c.phrase), c.english);
        EXPECT_EQ(ew::Translate(c.phrase), c.drawn);
    }
    In(kFixtures, "fr");
    EXPECT_EQ(ew::Translate(Phrase("%s / %s", {Phrase("W"), Phrase("Up")})), "Up / W")
        << "placeholders reordered";
}

TEST_F(Language, EnglishDrawsTheDisplayFormsOfUnfinishedTexts) {
    In(kGame, "en");
    // "%s COIN" with 0 is drawn as the whole text "0 COIN" is, as Free, whereas 450 keeps the
    // format. The text for "Rp. %s" has no placeholder, so the amount is dropped.
    const struct {
        Phrase phrase;
        const char* drawn;
    } cases[] = {
        {Phrase("m_Health"), "Health"},
        {Phrase("Unequiped"), "Equipped"},
        {Phrase("0 COIN"), "Free"},
        {Phrase("%s COIN", {Phrase("0")}), "Free"},
        {Phrase("%s COIN", {Phrase("450")}), "450 COIN"},
        {Phrase("Rp. %s", {Phrase("15000")}), "Not available"},
        {Phrase("Play"), "Play"},
    };
    for (const auto& c : cases) EXPECT_EQ(ew::Translate(c.phrase), c.drawn) << ew::Compose(c.phrase);
}

TEST_F(Language, ALabelKeepsItsEnglishTextAndDrawsTheLanguageInUse) {
    In(kFixtures, "de");
    ew::Text label;
    label.SetFormat("Level %s", {"3"});
    EXPECT_EQ(label.text, "Level 3");
    EXPECT_EQ(label.Shown(), "Stufe 3");
    uint32_t version = label.Version();
    label.SetFormat("Level %s", {"3"});
    EXPECT_EQ(label.Version(), version) << "the same text again is no change";
    // A text written over the phrase (a script's set) is drawn as itself, translated when it can be.
    label.text = "Play";
    EXPECT_EQ(label.Shown(), "Spielen");
    // This equals what SetFormat composed, so it is drawn in German again although another text
    // stood in between.
    label.text = "Level 3";
    EXPECT_EQ(label.Shown(), "Stufe 3");
    // The label itself is not touched: Shown follows the language in use at the time of the call.
    language::Choose({"en"});
    EXPECT_EQ(label.Shown(), "Level 3");
    EXPECT_EQ(label.text, "Level 3");
}

// Every letter the game's languages write is in both faces of the labels' font.
TEST(Labels, TheFontHasEveryLetterOfTheCatalogues) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    std::string letters = "çãõéêßäöüñ¿¡àèôœ…âîûëïùÿæÇÃÕÉÊÄÖÜÑÀÈÔŒ«»–—’“”";
    for (const char* lang : {"id", "es", "pt_BR", "de", "fr"}) {
        std::ifstream po(std::string(EDGEWAVE_SOURCE_CONTENT) + "/../po/" + lang + ".po");
        // The whole file is appended, message ids and comments included, so a character in a .po
        // comment needs a glyph too.
        letters.append(std::istreambuf_iterator<char>(po), {});
    }
    for (bool bold : {false, true}) {
        std::string error;
        TTF_Font* font = TTF_OpenFont(ew::FindFontFile("DejaVu Sans", bold, error).c_str(), 20);
        ASSERT_NE(font, nullptr) << error;
        for (size_t i = 0; i < letters.size();) {
            // One UTF-8 sequence.
            unsigned char c = static_cast<unsigned char>(letters[i]);
            // The lead byte gives the length and, masked, the top bits. For é, bytes C3 A9, n is
            // 2, C3 & 1F is 3, and 3 << 6 | 29 is E9, its code point.
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            uint32_t code = n == 1 ? c : c & (0x7F >> n);
            for (int k = 1; k < n && i + k < letters.size(); ++k) code = code << 6 | (letters[i + k] & 0x3F);
            // Line breaks and other control characters are not drawn and need no glyph.
            if (code >= 0x20) {
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, code))
                    << letters.substr(i, n) << (bold ? " bold" : "");
            }
            i += n;
        }
        TTF_CloseFont(font);
    }
}

} // namespace
