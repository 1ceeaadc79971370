/*
 * Turns a font family and a weight into the path of a font file by asking fontconfig, and refuses
 * a match that is not the family and style asked for. FindFontFile looks in its own table first
 * and goes to Lookup on a miss; Lookup loads the configuration once, then builds a pattern,
 * matches it and checks the result. A failure comes back as an empty path with the reason in
 * `error`.
 */
#include "render/Fonts.h"

#include <cstdlib>
#include <map>
#include <utility>

#ifdef EDGEWAVE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace ew {

namespace {

std::string Described(const std::string& family, bool bold) {
    return "\"" + family + "\"" + (bold ? " bold" : " regular");
}

#ifdef EDGEWAVE_HAVE_FONTCONFIG
/// Whether the face fontconfig matched is the one asked for: the family among its names, the weight
/// class and an upright, normal-width face (not Oblique, Condensed or ExtraLight standing in).
bool IsAskedFace(FcPattern* match, const std::string& family, bool bold) {
    bool named = false;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        named = named || FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    // These values stand when the match lacks a property: a missing slant or width passes as
    // upright and normal, while a missing weight stays 0 and is refused.
    int weight = 0, slant = 0, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_WIDTH, 0, &width);
    // In fontconfig's scale regular is 80 and bold 200: a light face (50) fails as regular, and a
    // semibold one (180) passes as bold.
    bool weightOk =
        bold ? weight >= FC_WEIGHT_DEMIBOLD : weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM;
    return named && weightOk && slant == FC_SLANT_ROMAN && width == FC_WIDTH_NORMAL;
}

FcConfig* gConfig = nullptr;

/// Leaves nothing of fontconfig behind at exit (its caches too), for leak checkers to see clean.
void ReleaseFontconfig() {
    FcConfigDestroy(gConfig);
    FcFini();
}

std::string Lookup(const std::string& family, bool bold, std::string& error) {
    // Loaded once for the process (it reads the font cache: about 5 ms), then every lookup is quick.
    if (!gConfig) {
        gConfig = FcInitLoadConfigAndFonts();
        if (gConfig) std::atexit(ReleaseFontconfig);
    }
    FcConfig* config = gConfig;
    if (!config) {
        error = "cannot find the font " + Described(family, bold) + ": fontconfig did not start";
        return "";
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch needs both substitutions done first: the configuration's rules, then defaults
    // for what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path, offered;
    FcChar8* file = nullptr;
    // The file name belongs to the match, so it is copied into a string before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        if (IsAskedFace(match, family, bold))
            path = reinterpret_cast<const char*>(file);
        else
            offered = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (path.empty())
        error = "cannot find the font " + Described(family, bold) + " through fontconfig" +
                (offered.empty() ? std::string() : " (it offers only " + offered + ")") +
                (family.rfind("DejaVu", 0) == 0 ? "; on Debian it comes with fonts-dejavu-core" : "");
    return path;
}
#else
std::string Lookup(const std::string& family, bool bold, std::string& error) {
    error = "cannot find the font " + Described(family, bold) + ": built without fontconfig, give its file";
    return "";
}
#endif

} // namespace

std::string FindFontFile(const std::string& family, bool bold, std::string& error) {
    static std::map<std::pair<std::string, bool>, std::string> found;
    auto key = std::make_pair(family, bold);
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string path = Lookup(family, bold, error);
    // A failure is not stored, so the next call looks again and fills `error` anew; a hit above
    // leaves `error` as it was.
    if (!path.empty()) found[key] = path;
    return path;
}

} // namespace ew
