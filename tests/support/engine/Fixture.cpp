/*
 * Builds a running world for a test from inline text. A WorldFixture writes its scene and files
 * into its TempDir, then Init fills the type registry, opens the content folder, points storage at
 * a private data folder, makes the world and loads the scene. The result of that load stays in
 * loaded_, and Errors picks the error lines out of a captured log.
 */
#include "Fixture.h"

#include "engine/core/EngineTypes.h"
#include "engine/storage/Storage.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    fs::path base = fs::temp_directory_path();
    for (;;) {
        path_ = base / ("edgewave-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // create_directory returns false when the name is already there, say from an earlier
        // process with the same id, so the next number is tried.
        if (fs::create_directory(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    // With an error_code a failed removal is not thrown out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& rel, const std::string& text) const {
    fs::path p = path_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

namespace {
// No test needs a display or a sound card: SDL gets its dummy drivers unless told otherwise.
const bool kDummyDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace

void WorldFixture::Init(const fs::path& contentDir, const std::string& sceneName, Register types,
                        Register extra, ew::Settings settings) {
    types_ = std::make_unique<ew::TypeRegistry>();
    types(*types_);
    // Calling an empty std::function throws, so only extra may be left empty; types must hold a
    // function.
    if (extra) extra(*types_);
    content_ = std::make_unique<ew::Content>(contentDir);
    fs::create_directories(DataDir());
    ew::storage::SetDataDir(DataDir().string());
    world_ = std::make_unique<ew::World>(*types_, *content_, settings);
    // With an empty name loaded_ stays false until LoadNow is called.
    if (!sceneName.empty()) LoadNow(sceneName);
}

WorldFixture::WorldFixture(Register types, const std::string& scene, Register extra,
                           const std::map<std::string, std::string>& files, ew::Settings settings) {
    dir_.Write("content/scenes/Test.json", scene);
    // Written after the scene, so an entry named scenes/Test.json replaces it.
    for (const auto& [rel, text] : files) dir_.Write("content/" + rel, text);
    Init(dir_.Path() / "content", "Test", std::move(types), std::move(extra), settings);
}

WorldFixture::WorldFixture(const std::string& scene, Register extra,
                           const std::map<std::string, std::string>& files, ew::Settings settings)
    : WorldFixture(&ew::RegisterEngineTypes, scene, std::move(extra), files, settings) {}

std::vector<std::string> Errors(ew::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& l : log.Lines())
        if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
    return errors;
}

} // namespace test
