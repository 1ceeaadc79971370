#pragma once
// Test harness of the game's tests: worlds that know every engine and game type, on inline JSON
// content or on the game's own content folder.
//
//   TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})",
//               [](ew::TypeRegistry& t) { t.Add<Probe>("Probe"); });
//   w.Frames(3);
//   EXPECT_EQ(w.Get<Probe>("/A")->ticks, 3);

#include "game/Registry.h"
#include "support/engine/Fixture.h"

#include <cstdint>

namespace test {

class TestWorld : public WorldFixture {
public:
    /// `scene` is the JSON of scenes/Test.json; `files` are further content files (path -> text).
    /// The registry holds every engine and game type plus whatever `extra` adds.
    explicit TestWorld(const std::string& scene, Register extra = {},
                       const std::map<std::string, std::string>& files = {}, ew::Settings settings = {})
        : WorldFixture(&game::RegisterAllTypes, scene, std::move(extra), files, settings) {}
    /// A world on the real content folder, starting in `sceneName`.
    static std::unique_ptr<TestWorld> OnGameContent(const std::string& sceneName, uint64_t seed = 1);
    /// The same with settings of the test's own (GameSettings() changed, say).
    static std::unique_ptr<TestWorld> OnGameContent(const std::string& sceneName, uint64_t seed,
                                                    ew::Settings settings);

private:
    TestWorld() = default;
};

/// Loads `scene` JSON and returns the load errors (an empty list when it loads).
inline std::vector<std::string> LoadErrors(const std::string& scene, TestWorld::Register extra = {},
                                           const std::map<std::string, std::string>& files = {}) {
    return LoadErrorsIn<TestWorld>(scene, std::move(extra), files);
}

/// The content folder of the source tree.
std::filesystem::path GameContentDir();
/// The game's settings.json (its templates name the physics layers defined there).
ew::Settings GameSettings();

} // namespace test
