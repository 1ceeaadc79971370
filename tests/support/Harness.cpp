/*
 * Builds test worlds on the real content folder: its settings are read first, then a world is
 * initialised with them, seeded and given its scene.
 */
#include "Harness.h"

#include "app/App.h"

#include <gtest/gtest.h>

namespace test {

namespace fs = std::filesystem;

fs::path GameContentDir() { return fs::path(EDGEWAVE_SOURCE_CONTENT); }

ew::Settings GameSettings() {
    ew::Settings settings;
    ew::Content content(GameContentDir());
    // Non-fatal: the test is marked failed, yet the caller still gets whatever was filled in.
    if (!app::LoadSettings(content, settings)) ADD_FAILURE() << "the game's settings.json does not load";
    return settings;
}

std::unique_ptr<TestWorld> TestWorld::OnGameContent(const std::string& sceneName, uint64_t seed) {
    return OnGameContent(sceneName, seed, GameSettings());
}

std::unique_ptr<TestWorld> TestWorld::OnGameContent(const std::string& sceneName, uint64_t seed,
                                                    ew::Settings settings) {
    // Plain new, since std::make_unique cannot reach the private constructor.
    std::unique_ptr<TestWorld> w(new TestWorld());
    w->Init(GameContentDir(), "", &game::RegisterAllTypes, {}, std::move(settings));
    // Seeded before the load, so any draws made while loading already follow the seed.
    w->W().random.Seed(seed);
    w->LoadNow(sceneName);
    return w;
}

} // namespace test
