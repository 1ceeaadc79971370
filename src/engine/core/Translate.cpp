/*
 * Turns phrases into drawn text in the chosen language. Binary message catalogues are parsed into
 * a sorted list, and lookups search that list by halves. Choose walks the wanted locales, reads
 * the first catalogue that fits and installs it through Use, while Translate reads whatever is
 * installed. Folder, system languages, choice and catalogue sit in one State reached through
 * Lang(), which has no lock. Set the catalogue folder before choosing, because without one no file
 * is read and English is the result.
 */
#include "engine/core/Translate.h"

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ew {

namespace {

// Fills `format`'s placeholders: `part(index, name)` gives the text of argument `index` (0-based,
// for %s and %N$s) or of the one named `name` (for {name}), or nothing. A placeholder with nothing to
// fill it is kept as written, so a bad translation shows what it lacks.
template <class Part>
void FillInto(std::string& out, std::string_view format, Part&& part) {
    // Moves on only when a plain %s was filled. Numbered ones leave it alone: "%2$s %s" with parts
    // a and b gives "b a".
    size_t next = 0; // the argument the next plain %s takes
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                i += 2;
                continue;
            }
            // For "%2$s" the digits give n = 2 and j stops at the '$'; argument index 1 is asked
            // for and the scan resumes at j + 2, past the 's'.
            size_t j = i + 1, n = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
                n = n * 10 + (format[j++] - '0');
            // n > 0 turns away "%0$s", whose n - 1 would wrap round to a huge index. The j + 1
            // test comes before the two reads, so a format ending in "%1" is not read past its
            // end.
            bool positional =
                j > i + 1 && n > 0 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == 's';
            if (positional || format[i + 1] == 's') {
                if (std::optional<std::string_view> p = part(positional ? n - 1 : next, std::string_view())) {
                    if (!positional) ++next;
                    out += *p;
                    i = positional ? j + 2 : i + 2;
                    continue;
                }
            }
        } else if (c == '{') {
            // "{}" and a brace that is never closed ask for nothing and are copied as they stand.
            size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1)
                if (std::optional<std::string_view> p = part(0, format.substr(i + 1, close - i - 1))) {
                    out += *p;
                    i = close + 1;
                    continue;
                }
        }
        // An unfilled placeholder loses only its first character to this copy, and scanning goes
        // on right behind it. So in "{a %s}", with no argument of that name, the inner %s is still
        // filled.
        out += c;
        ++i;
    }
}

// `format` filled with `parts`, the texts of `phrase`'s arguments.
std::string Fill(std::string_view format, const Phrase& phrase, const std::vector<std::string>& parts) {
    // A phrase without arguments skips the scan, so "%%" stays two signs here and becomes one only
    // when there are arguments.
    if (phrase.args.empty()) return std::string(format);
    std::string out;
    // The views handed back point into `parts`, which outlives the scan. `parts` must match
    // phrase.args in order and length, because a name found at args[i] answers with parts[i]. With
    // two arguments of one name, the first wins.
    FillInto(out, format, [&](size_t index, std::string_view name) -> std::optional<std::string_view> {
        if (name.empty() && index < parts.size()) return parts[index];
        if (!name.empty())
            for (size_t i = 0; i < phrase.args.size(); ++i)
                if (phrase.args[i].name == name) return parts[i];
        return std::nullopt;
    });
    return out;
}

// Reads four bytes at `at`; the caller must have checked that they exist. memcpy allows an offset
// of any alignment. With `swapped`, 0xde120495 comes out as 0x950412de.
uint32_t Word(std::string_view bytes, size_t at, bool swapped) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swapped) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
    return v;
}

struct State {
    std::string dir;
    std::vector<std::string> system; // the page's languages
    std::vector<std::string> wanted; // what Choose was last asked, in `chosenIn`
    // The folder the last choice was made in. Choose compares it with `dir`, so a changed folder
    // makes the same wish list be looked up again.
    std::string chosenIn;
    bool chosen = false;
    std::string name = "en";
    Catalogue catalogue;
    // Goes up with each Use, so code that keeps translated text can compare numbers to learn that
    // its copy is stale.
    uint32_t generation = 0;
};

State& Lang() {
    static State state;
    return state;
}

} // namespace

// `out` is emptied before the parts are read, so no part may be a view into it. There are no names
// here, hence a {name} placeholder stays as written.
void ComposeInto(std::string& out, std::string_view format, std::initializer_list<std::string_view> parts) {
    out.clear();
    FillInto(out, format, [&](size_t index, std::string_view name) -> std::optional<std::string_view> {
        if (name.empty() && index < parts.size()) return parts.begin()[index];
        return std::nullopt;
    });
}

// Arguments are phrases themselves and are composed first, innermost outwards. The catalogue is
// not consulted, so the result is the untranslated text that Translate uses as a key.
std::string Compose(const Phrase& phrase) {
    std::vector<std::string> parts;
    parts.reserve(phrase.args.size());
    for (const Phrase& arg : phrase.args) parts.push_back(Compose(arg));
    return Fill(phrase.text, phrase, parts);
}

// ---------------------------------------------------------------- the .mo file

bool Catalogue::Read(std::string_view bytes, std::string& error) {
    // Emptied before any check, so a failed read leaves an empty catalogue, not the previous one.
    entries_.clear();
    constexpr uint32_t kMagic = 0x950412de;
    if (bytes.size() < 28) {
        error = "too short for a .mo file";
        return false;
    }
    // The first word tells the byte order: if it matches only when reversed, each later word is
    // reversed too.
    bool swapped = Word(bytes, 0, false) != kMagic;
    if (swapped && Word(bytes, 0, true) != kMagic) {
        error = "not a .mo file";
        return false;
    }
    uint32_t count = Word(bytes, 8, swapped), originals = Word(bytes, 12, swapped),
             translations = Word(bytes, 16, swapped);
    // Dividing the room left avoids count * 8, which in 32 bits would wrap to 0 for a count of
    // 0x20000000. In a 100-byte file a table at 28 has room for 72 / 8 = 9 rows.
    auto fits = [&](uint32_t at) { return at <= bytes.size() && (bytes.size() - at) / 8 >= count; };
    if (Word(bytes, 4, swapped) >> 16 != 0 || !fits(originals) || !fits(translations)) {
        error = "a .mo file whose tables run past its end";
        return false;
    }
    auto text = [&](uint32_t table, uint32_t i, std::string_view& out) {
        // A row is two words, the length and then the offset of its text. `fits` has already shown
        // that each row lies inside the file.
        uint32_t length = Word(bytes, table + 8 * i, swapped), at = Word(bytes, table + 8 * i + 4, swapped);
        // In a 100-byte file a text at 90 may be 9 bytes long but not 10.
        if (at > bytes.size() || length >= bytes.size() - at) return false; // room for the closing NUL
        out = bytes.substr(at, length);
        return true;
    };
    // `fits` held the count to an eighth of the file size, so a wrong count cannot ask for an
    // enormous reservation.
    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view id, str;
        if (!text(originals, i, id) || !text(translations, i, str)) {
            entries_.clear();
            error = "a .mo file whose texts run past its end";
            return false;
        }
        // The header (msgid "") and plural forms' second texts are of no use to drawn labels.
        if (id.empty() || str.empty()) continue;
        // Cutting at the first NUL keeps the singular of a plural entry; without a NUL, find gives
        // npos and the whole text is taken. The texts are copied, so `bytes` may go away
        // afterwards.
        entries_.emplace_back(std::string(id.substr(0, id.find('\0'))),
                              std::string(str.substr(0, str.find('\0'))));
    }
    // Find's binary search depends on this order.
    std::sort(entries_.begin(), entries_.end());
    return true;
}

// Gives null for an unknown text. The pointer leads into entries_, so it must not be kept past the
// next Read or a replaced catalogue.
const std::string* Catalogue::Find(std::string_view msgid) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), msgid,
                               [](const auto& e, std::string_view id) { return e.first < id; });
    return it != entries_.end() && it->first == msgid ? &it->second : nullptr;
}

// ---------------------------------------------------------------- choosing the language

namespace language {

// Gives the names to try, most specific first: "pt_BR.UTF-8" becomes "pt_BR", then "pt". "C.UTF-8"
// is cut to "C" and gives none.
std::vector<std::string> Candidates(std::string_view locale) {
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::vector<std::string> out{std::string(locale)};
    if (size_t under = locale.find('_'); under != std::string_view::npos && under > 0)
        out.emplace_back(locale.substr(0, under));
    return out;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty is the locale, and it goes
// last: LANGUAGE "de:fr" with LANG "en_US.UTF-8" gives de, fr, en_US.UTF-8.
std::vector<std::string> FromEnvironment(const char* (*env)(const char*)) {
    auto get = [&](const char* name) {
        const char* v = env(name);
        return std::string(v ? v : "");
    };
    std::string locale = get("LC_ALL");
    if (locale.empty()) locale = get("LC_MESSAGES");
    if (locale.empty()) locale = get("LANG");
    std::vector<std::string> out;
    // As gettext does: LANGUAGE speaks only for a locale other than C (C.UTF-8 is another).
    const bool c = locale.empty() || locale == "C" || locale == "POSIX";
    if (std::string list = get("LANGUAGE"); !list.empty() && !c)
        for (size_t from = 0; from <= list.size();) {
            // The last item ends at the list's size, after which `from` passes it and the loop
            // stops. Empty items, as in "de::fr", are skipped.
            size_t colon = std::min(list.find(':', from), list.size());
            if (colon > from) out.push_back(list.substr(from, colon - from));
            from = colon + 1;
        }
    if (!locale.empty()) out.push_back(locale);
    return out;
}

// A system list, once set, replaces the environment entirely; the two are not merged.
std::vector<std::string> Automatic() {
    if (!Lang().system.empty()) return Lang().system;
    return FromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

void SetSystemLanguages(std::vector<std::string> locales) { Lang().system = std::move(locales); }

void SetCatalogueDir(std::string dir) { Lang().dir = std::move(dir); }
const std::string& CatalogueDir() { return Lang().dir; }

void Use(std::string name, Catalogue catalogue) {
    State& s = Lang();
    // Forgets the last choice, so that a later Choose with the same list looks again instead of
    // returning the name set here.
    s.chosen = false;
    s.name = std::move(name);
    s.catalogue = std::move(catalogue);
    ++s.generation;
}

namespace {

// The catalogue of `lang` from the catalogue folder; false when there is none or it is unreadable.
bool ReadCatalogue(const std::string& lang, Catalogue& out) {
    const std::string& dir = Lang().dir;
    if (dir.empty()) return false;
    const std::string path = dir + "/" + lang + "/LC_MESSAGES/edgewave.mo";
    if (!storage::FileExists(path)) return false;
    std::vector<uint8_t> bytes;
    std::string error;
    constexpr uint64_t kMaxBytes = 16u << 20;
    if (storage::ReadFile(path, bytes, error, kMaxBytes) &&
        out.Read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return true;
    // A damaged catalogue is passed over, as a missing one is, and said once each time it is met.
    log::Warning("language: " + path + " cannot be used (" + error + ")");
    return false;
}

} // namespace

// Repeating the last question returns early, without touching the disk or the generation.
// Otherwise {"fr_CA", "de"} tries fr_CA, fr and de in turn, and English ends the search wherever
// it comes up.
std::string Choose(const std::vector<std::string>& wanted) {
    State& s = Lang();
    if (s.chosen && s.wanted == wanted && s.chosenIn == s.dir) return s.name;
    Catalogue found;
    auto pick = [&]() -> std::string {
        for (const std::string& locale : wanted)
            for (const std::string& name : Candidates(locale)) {
                // English is the game's own texts, with the display forms of its catalogue.
                if (name == "en") return name;
                if (ReadCatalogue(name, found)) return name;
            }
        return "en";
    };
    const std::string lang = pick();
    if (lang == "en") ReadCatalogue("en", found);
    if (lang != s.name || !s.chosen) log::Info("language: " + lang);
    Use(lang, std::move(found));
    // Set after Use, which clears this flag.
    s.chosen = true;
    s.wanted = wanted;
    s.chosenIn = s.dir;
    return lang;
}

const std::string& Current() { return Lang().name; }
uint32_t Generation() { return Lang().generation; }

} // namespace language

// ---------------------------------------------------------------- drawn text

std::string TranslateText(std::string_view text) {
    const std::string* found = Lang().catalogue.Find(text);
    return found ? *found : std::string(text);
}

std::string Translate(const Phrase& phrase) {
    if (phrase.args.empty()) return TranslateText(phrase.text);
    // An entry for the whole composed text beats filling piece by piece, so a translator can
    // override one particular combination.
    if (const std::string* whole = Lang().catalogue.Find(Compose(phrase))) return *whole;
    std::vector<std::string> parts;
    parts.reserve(phrase.args.size());
    // Each argument goes through the same steps, so a nested phrase may be translated even where
    // the outer format has no entry.
    for (const Phrase& arg : phrase.args) parts.push_back(Translate(arg));
    const std::string* format = Lang().catalogue.Find(phrase.text);
    return Fill(format ? *format : phrase.text, phrase, parts);
}

} // namespace ew
