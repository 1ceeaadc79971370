/*
 * Holds one process-wide data folder path, set explicitly or worked out on first use from SDL's
 * preference path.
 */
#include "Storage.h"

#include <SDL.h>

#include <filesystem>

namespace ew::storage {

namespace {
std::string& Dir() {
    static std::string dir;
    return dir;
}
} // namespace

void SetDataDir(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    std::error_code ec;
    // With the error code, a failed creation does not throw; the path is stored either way.
    std::filesystem::create_directories(d, ec);
    Dir() = d;
}

const std::string& DataDir() {
    std::string& dir = Dir();
    if (dir.empty()) {
        if (char* pref = SDL_GetPrefPath("Edgewave", "Edgewave")) {
            dir = pref;
            // SDL allocated this string, so SDL must free it.
            SDL_free(pref);
        } else {
            dir = ".";
        }
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    }
    return dir;
}

} // namespace ew::storage
