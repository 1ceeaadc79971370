#pragma once
// The player's language. The game's texts stay English wherever the game keeps them (fields, logs,
// dumps, scripts, the save); a label is put into the player's language only where it is drawn,
// through a catalogue read from a gettext .mo file. A label made of parts (a format and the values
// it is filled with) carries a Phrase beside its English text, so that the drawn text is made of
// the translated format and the translated parts.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

/// Marks a text for the catalogue template (po/edgewave.pot, read by xgettext with `--keyword=N_`);
/// the text itself is returned unchanged.
constexpr const char* N_(const char* text) { return text; }

/// How a drawn text is put together. `text` is a catalogue entry: a plain text, or a format whose
/// placeholders (`%s`, or `%1$s`, `%2$s` ... in any order, or `{name}`) take the phrases of `args`
/// in order (`{name}` the one named so). An argument that is a number is found in no catalogue and
/// is drawn as it is.
struct Phrase {
    std::string text;
    std::vector<Phrase> args;
    std::string name; ///< what a `{name}` placeholder calls this phrase

    Phrase() = default;
    Phrase(std::string plain) : text(std::move(plain)) {}
    Phrase(const char* plain) : text(plain) {}
    Phrase(std::string format, std::vector<Phrase> parts) : text(std::move(format)), args(std::move(parts)) {}
    static Phrase Named(std::string name, Phrase value) {
        value.name = std::move(name);
        return value;
    }
    bool operator==(const Phrase&) const = default;
};

/// The phrase in English: its format filled with its parts, untranslated.
std::string Compose(const Phrase& phrase);
/// `format` filled with `parts` (for `%s` and `%N$s`) into `out`, which keeps its capacity: a label
/// written every frame allocates nothing to find that its text has not changed.
void ComposeInto(std::string& out, std::string_view format, std::initializer_list<std::string_view> parts);

/// The translations of one language, read from the bytes of a gettext .mo file.
class Catalogue {
public:
    /// Reads a .mo file's bytes (either byte order). False, with `error` set and the catalogue
    /// left empty, when they are not a whole .mo file.
    bool Read(std::string_view bytes, std::string& error);
    /// The translation of `msgid`, or null when the catalogue has none (or an empty one).
    const std::string* Find(std::string_view msgid) const;
    size_t Size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_; // sorted by msgid
};

namespace language {

/// The languages the player's environment asks for, in gettext's order: LANGUAGE (a list, ignored
/// when the locale is exactly "C" or "POSIX", as glibc ignores it; "C.UTF-8" hears it), then the
/// first set of LC_ALL, LC_MESSAGES, LANG. Each entry is given as
/// written ("de_DE.UTF-8", "pt_BR", "fr"); the first with a catalogue wins. `env` reads a variable
/// (null when unset).
std::vector<std::string> FromEnvironment(const char* (*env)(const char*));

/// The languages the system asks for: those SetSystemLanguages gave (the browser's page), else
/// FromEnvironment of the process's environment.
std::vector<std::string> Automatic();
/// Gives the system's languages where no environment tells them (the page's languages).
void SetSystemLanguages(std::vector<std::string> locales);

/// The catalogue names to try for one locale name, most precise first: "pt_BR.UTF-8@x" gives
/// "pt_BR", "pt"; "C" and "POSIX" give none.
std::vector<std::string> Candidates(std::string_view locale);

/// Where the .mo files are: `<dir>/<lang>/LC_MESSAGES/edgewave.mo`. Empty: no catalogues.
void SetCatalogueDir(std::string dir);
const std::string& CatalogueDir();

/// Chooses the language of drawn text from the locale names in `wanted`, in order: the first whose
/// catalogue exists is used, else English (its own catalogue, the English display forms, when
/// there is one). Returns the language chosen ("de", "pt_BR", "en"). Asked again for the same
/// names in the same folder, it reads no file.
std::string Choose(const std::vector<std::string>& wanted);
/// The language in use ("en" until one is chosen).
const std::string& Current();
/// Counts the changes of language, so that a label drawn before one is drawn again.
uint32_t Generation();
/// Uses `catalogue` as the language `name` (tests; Choose reads the catalogue from its file).
void Use(std::string name, Catalogue catalogue);

} // namespace language

/// The drawn form of a plain text in the language in use: its translation, or the text itself.
std::string TranslateText(std::string_view text);
/// The drawn form of a phrase: the translation of its whole English text when the catalogue has
/// one (a display form of one exact text), else its translated format filled with its translated
/// parts.
std::string Translate(const Phrase& phrase);

} // namespace ew
