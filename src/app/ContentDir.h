#pragma once
// Where the game's content folder is. A folder given with --content or EDGEWAVE_CONTENT is the only
// one used. Otherwise the game looks beside its own executable (never the working directory), so a
// copy started through PATH or from a desktop entry finds its files: first a `content` folder there
// (a build folder links one to the sources), then the data folder of an installed tree wherever it
// was unpacked (games/edgewave -> share/games/edgewave), then the data folder the build was
// configured to install into.

#include <string>
#include <vector>

namespace app {

struct ContentSearch {
    std::string found;              ///< the content folder; empty when no folder tried holds it
    std::vector<std::string> tried; ///< every folder looked in, in order
    std::string catalogues;         ///< CatalogueDirFor the folder as it was found (links unresolved)
    /// The error for a search that found nothing: every folder tried and how to give one.
    std::string Error() const;
};

/// Looks for the folder that holds settings.json. `given` is --content ("" for none), `env` the value
/// of EDGEWAVE_CONTENT (null when unset), `exeDir` the executable's folder ("" when unknown).
ContentSearch FindContent(const std::string& given, const char* env, const std::string& exeDir);

/// The folder of the translations (`<lang>/LC_MESSAGES/edgewave.mo`) that goes with the content
/// folder `content`: `locale` beside it (a build folder, the browser's files), else `share/locale`
/// of an installed tree (content in share/games/edgewave); "" when neither exists. The path is
/// taken as written, so a build folder's link to the sources leads to the build's catalogues.
std::string CatalogueDirFor(const std::string& content);

/// The folder of the running executable, from the system (/proc/self/exe on Linux), not from argv[0];
/// "" when the system cannot say.
std::string ExecutableDir();

} // namespace app
