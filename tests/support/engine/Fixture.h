#pragma once
// The worlds every test builds on: inline JSON content in a temporary folder, stepped with a fixed
// frame delta, with log capture and a private data folder. It knows the engine only; the engine's
// tests use it as `test::TestWorld` (support/engine/Harness.h) and the game's tests through a
// `test::TestWorld` that also knows the game's types (support/Harness.h).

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
#include <vector>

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

class WorldFixture {
public:
    using Register = std::function<void(ew::TypeRegistry&)>;

    /// `scene` is the JSON of scenes/Test.json; `files` are further content files (path -> text).
    /// The registry holds every engine type plus whatever `extra` adds.
    explicit WorldFixture(const std::string& scene, Register extra = {},
                          const std::map<std::string, std::string>& files = {}, ew::Settings settings = {});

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

protected:
    /// The same with `types` in place of the engine's: the game's registry, say.
    WorldFixture(Register types, const std::string& scene, Register extra,
                 const std::map<std::string, std::string>& files, ew::Settings settings);
    /// A world made by Init, on a content folder of the caller's.
    WorldFixture() = default;
    /// A world on `contentDir` whose registry `types` then `extra` fill, starting in `sceneName`
    /// (none when empty: see LoadNow).
    void Init(const std::filesystem::path& contentDir, const std::string& sceneName, Register types,
              Register extra, ew::Settings settings);
    void LoadNow(const std::string& sceneName) { loaded_ = world_->LoadSceneNow(sceneName); }

private:
    TempDir dir_;
    ew::LogCapture log_;
    std::unique_ptr<ew::TypeRegistry> types_;
    std::unique_ptr<ew::Content> content_;
    std::unique_ptr<ew::World> world_;
    bool loaded_ = false;
};

/// The error lines of `log`.
std::vector<std::string> Errors(ew::LogCapture& log);

/// Loads `scene` JSON in a `World` (a WorldFixture or one built on it) and returns the load errors
/// (an empty list when it loads).
template <class World>
std::vector<std::string> LoadErrorsIn(const std::string& scene, typename World::Register extra = {},
                                      const std::map<std::string, std::string>& files = {}) {
    World w(scene, std::move(extra), files);
    return Errors(w.Log());
}

} // namespace test
