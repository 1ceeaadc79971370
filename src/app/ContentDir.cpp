/*
 * Builds an ordered list of candidate folders and settles on the first that holds a settings.json.
 * FindContent drives the search: a folder given by hand replaces the built-in list instead of
 * heading it. The result keeps the path with links followed, while CatalogueDirFor gets the path
 * as it was tried, and a file system error counts as "not there".
 */
#include "app/ContentDir.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

// The build says where it installs (see CMakeLists.txt); a build that never set them still finds a
// content folder beside its executable.
#ifndef EDGEWAVE_DATA_FROM_BIN
#define EDGEWAVE_DATA_FROM_BIN "../share/games/edgewave"
#endif
#ifndef EDGEWAVE_INSTALLED_DATA
#define EDGEWAVE_INSTALLED_DATA "/usr/local/share/games/edgewave"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "settings.json", ec);
}

} // namespace

std::string ContentSearch::Error() const {
    std::string text = "cannot find the game's content (a folder holding settings.json); looked in:";
    for (const std::string& dir : tried) text += "\n  " + dir;
    return text + "\ngive the folder with --content DIR or EDGEWAVE_CONTENT=DIR";
}

ContentSearch FindContent(const std::string& given, const char* env, const std::string& exeDir) {
    std::vector<fs::path> candidates;
    if (!given.empty())
        candidates = {given};
    else if (env && *env)
        candidates = {env};
    else {
        if (!exeDir.empty()) {
            candidates.push_back(fs::path(exeDir) / "content");
            // With exeDir "/opt/edgewave/bin" and the default macro this comes out as
            // "/opt/edgewave/share/games/edgewave". An absolute path in the macro would replace
            // exeDir altogether, as a path's operator/ does.
            candidates.push_back(fs::path(exeDir) / EDGEWAVE_DATA_FROM_BIN);
        }
        candidates.push_back(EDGEWAVE_INSTALLED_DATA);
    }
    ContentSearch search;
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        std::string shown = fs::weakly_canonical(dir, ec).string();
        if (ec || shown.empty()) shown = dir.string();
        // Two candidates can resolve to one folder, which is then tested and listed once.
        if (std::find(search.tried.begin(), search.tried.end(), shown) != search.tried.end()) continue;
        search.tried.push_back(shown);
        if (HoldsContent(dir)) {
            search.found = shown;
            search.catalogues = CatalogueDirFor(dir.string());
            break;
        }
    }
    return search;
}

std::string ExecutableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string dir = base;
    SDL_free(base);
    return dir;
}

std::string CatalogueDirFor(const std::string& content) {
    std::error_code ec;
    fs::path root = fs::absolute(content, ec).lexically_normal();
    if (!root.has_filename()) root = root.parent_path(); // "content/" names the same folder
    // For content in /usr/share/games/edgewave this tries /usr/share/games/locale, then
    // /usr/share/locale.
    for (fs::path dir : {root.parent_path() / "locale", root.parent_path().parent_path() / "locale"})
        if (fs::is_directory(dir, ec)) return dir.string();
    return "";
}

} // namespace app
