#pragma once
// Test harness: a world built from inline JSON content in a temporary folder, stepped with a fixed
// frame delta, with log capture and a private data folder.
//
//   TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})",
//               [](ew::TypeRegistry& t) { t.Add<Probe>("Probe"); });
//   w.Frames(3);
//   EXPECT_EQ(w.Get<Probe>("/A")->ticks, 3);

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace test {

/// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    /// Writes `text` to `rel` below the folder, creating folders on the way.
    void Write(const std::string& rel, const std::string& text) const;

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    using Register = std::function<void(ew::TypeRegistry&)>;

    /// `scene` is the JSON of scenes/Test.json; `files` are further content files (path -> text).
    /// The registry holds every engine and game type plus whatever `extra` adds.
    explicit TestWorld(const std::string& scene, Register extra = {},
                       const std::map<std::string, std::string>& files = {}, ew::Settings settings = {});
    /// A world on the real content folder, starting in `sceneName`.
    static std::unique_ptr<TestWorld> OnGameContent(const std::string& sceneName, uint64_t seed = 1);
    /// The same with settings of the test's own (GameSettings() changed, say).
    static std::unique_ptr<TestWorld> OnGameContent(const std::string& sceneName, uint64_t seed,
                                                    ew::Settings settings);

    ew::World& W() { return *world_; }
    ew::Scene& S() { return world_->CurrentScene(); }
    bool Loaded() const { return loaded_; }
    ew::LogCapture& Log() { return log_; }
    const TempDir& Dir() const { return dir_; }
    /// The private data folder this world's saves go to.
    std::filesystem::path DataDir() const { return dir_.Path() / "data"; }

    void Frame(float dt = 1.0f / 60.0f) { world_->Frame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world_->Frame(dt);
    }
    /// Holds `key` down for a frame, then lets go for a frame.
    void Tap(std::string_view key, float dt = 1.0f / 60.0f) {
        world_->GetInput().KeyDown(key);
        Frame(dt);
        world_->GetInput().KeyUp(key);
        Frame(dt);
    }

    ew::GameObject* Obj(const std::string& path) { return S().FindPath(path); }
    template <class T>
    T* Get(const std::string& path) {
        ew::GameObject* o = Obj(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    TestWorld() = default;
    void Init(const std::filesystem::path& contentDir, const std::string& sceneName, Register extra,
              ew::Settings settings);

    TempDir dir_;
    ew::LogCapture log_;
    std::unique_ptr<ew::TypeRegistry> types_;
    std::unique_ptr<ew::Content> content_;
    std::unique_ptr<ew::World> world_;
    bool loaded_ = false;
};

/// Loads `scene` JSON and returns the load errors (an empty list when it loads).
std::vector<std::string> LoadErrors(const std::string& scene, TestWorld::Register extra = {},
                                    const std::map<std::string, std::string>& files = {});

/// The content folder of the source tree.
std::filesystem::path GameContentDir();
/// The game's settings.json (its templates name the physics layers defined there).
ew::Settings GameSettings();

} // namespace test
