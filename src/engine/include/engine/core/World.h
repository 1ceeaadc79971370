#pragma once
// The world: one running application. It owns the current scene, the clock, the random source,
// the engine services and everything that outlives a scene load (data assets, templates).
//
// One frame (World::Frame):
//   input ─► physics steps (0..n of fixed length, scaled time): first ticks of new components,
//            physics ticks, world step, contact events
//        ─► pointer events and button presses ─► first ticks ─► frame ticks ─► routines resume
//        ─► end-of-frame destruction ─► pending scene load

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ew {

class TypeRegistry;
template <class T>
class TypeInfo;
class Content;
class AssetCache;
class Physics;
class Input;
class UiSystem;
class AudioSystem;
class Gamepads;
class AdService;
class RenderInterpolation;
struct TemplateAsset;
using Template = std::shared_ptr<TemplateAsset>;

/// Engine settings, authored in content/settings.json.
/// Two physics layers whose colliders never touch.
struct LayerPair {
    std::string a, b;
    static void Describe(TypeInfo<LayerPair>& t);
};

/// The keys that trigger one input action (Input::Bind).
struct ActionKeys {
    std::string action;
    std::vector<std::string> keys;
    static void Describe(TypeInfo<ActionKeys>& t);
};

struct Settings {
    int version = 1;
    std::string startScene = "Menu";
    float physicsStep = 0.02f;  ///< seconds of game time per physics step
    float maxFrameDelta = 0.1f; ///< a longer frame is clamped to this (a hitch does not explode physics)
    int maxStepsPerFrame = 8;   ///< cap of the physics catch-up
    Vec2 referenceResolution{1280, 720};
    std::string adGameId; ///< the ad service's game identifier
    /// "keyboard" or "touch": the controls of the whole run; "" lets the game choose (the data
    /// asset's controller type to start with, then the player's settings).
    std::string controls;
    /// The game runs in a web page (set by the browser build, never by content): the page owns
    /// closing, full screen and the display's timing, so the game offers none of them.
    bool browser = false;
    /// Physics layers by name, at most 16. An object names its layer with "layer"; objects that name
    /// none are on layer 0 (the first name, "Default" when the list is empty).
    std::vector<std::string> layers;
    /// Layer pairs whose colliders make no contact and no trigger event with each other.
    std::vector<LayerPair> ignoredLayerPairs;
    /// Sweeps of moving bodies against static ones, so a fast body cannot pass through a wall.
    bool continuousPhysics = true;
    /// Input actions and their keys ("pause": escape and p); buttons name the action that clicks them.
    std::vector<ActionKeys> bindings;
    /// The platform has no full-screen key (the browser: set by its front end, never by content), so
    /// the screens show buttons for full screen.
    bool fullscreenButtons = false;
    static void Describe(TypeInfo<Settings>& t);
    /// Mistakes in the layer lists (unknown or repeated names, too many layers).
    std::vector<std::string> LayerErrors() const;
    /// Bindings that name something no key, mouse button or gamepad button is called.
    std::vector<std::string> BindingErrors() const;
};

struct Time {
    float frameDelta = 0;         ///< scaled, clamped delta of the current frame (0 at time scale 0)
    float unscaledFrameDelta = 0; ///< clamped delta before the time scale
    float step = 0.02f;           ///< fixed physics step length
    float timeScale = 1;          ///< global time scale
    double time = 0;              ///< scaled game time at the start of the current frame's work
    double unscaledTime = 0;
    uint64_t frame = 0;        ///< frames run so far
    uint64_t physicsSteps = 0; ///< physics steps run so far
    int stepsThisFrame = 0;
    float physicsAlpha = 0; ///< fraction of a step left in the accumulator (render interpolation)
};

class World {
public:
    World(const TypeRegistry& types, Content& content, Settings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Settings& GetSettings() const { return settings_; }
    /// The physics layer named so, or -1.
    int LayerIndex(std::string_view name) const;
    /// One bit per layer that colliders on `layer` touch.
    uint16_t LayerMask(int layer) const { return layerMasks_[static_cast<size_t>(layer) & 15]; }
    const TypeRegistry& Types() const { return types_; }
    Content& GetContent() const { return content_; }
    AssetCache& Assets() const { return *assets_; }
    Scene& CurrentScene() const { return *scene_; }
    Scene& Prototypes() const { return *prototypes_; }

    Time time;
    Random random;
    /// Size of the screen in pixels: the window's drawable size, or the reference resolution headless.
    Vec2 screenSize;

    Physics& GetPhysics() const { return *physics_; }
    Input& GetInput() const { return *input_; }
    UiSystem& Ui() const { return *ui_; }
    AudioSystem& Audio() const { return *audio_; }
    /// The gamepads (SDL's game controllers), feeding GetInput(); closed until a runner opens them.
    Gamepads& Pads() const { return *pads_; }
    AdService* Ads() const { return ads_.get(); }
    void SetAds(std::unique_ptr<AdService> ads);

    /// Loads a scene now (start-up, tests). Returns false and logs the errors when the file is bad.
    bool LoadSceneNow(const std::string& name);
    /// Replaces the current scene with `name` at the end of the current frame.
    void LoadScene(const std::string& name) { pendingScene_ = name; }
    const std::string& PendingScene() const { return pendingScene_; }
    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    /// The application is closing (the window was closed, Quit was asked, a run ended): runs OnQuit
    /// of every started component on an active object of the current scene, in scene order. Once;
    /// later calls do nothing. The runners call it before the world goes.
    void Close();
    /// The application may be ended from outside without another call (a browser hides or closes
    /// its page): runs OnSuspend of the components Close would reach, so that they keep what would
    /// be lost. It may play on afterwards. Nothing after Close.
    void Suspend();

    /// Runs one frame of `rawDelta` seconds of real time.
    void Frame(float rawDelta);

    /// Copies `t` into the current scene at `position` with rotation `rotationZ` (degrees). The copy's
    /// load steps run inside this call; its first ticks come on the next tick, so set fields now.
    GameObject* Spawn(const Template& t, Vec3 position, float rotationZ = 0);
    /// Destroys `obj` at the end of this frame, or after `delay` seconds of scaled game time.
    void Destroy(GameObject* obj, float delay = 0);
    void Destroy(const ObjRef& obj, float delay = 0) {
        if (GameObject* o = obj.Get()) Destroy(o, delay);
    }

    /// Starts a timed routine owned by `owner`; it ends with the owner's object.
    void StartRoutine(Component& owner, Routine routine);
    size_t RoutineCount() const { return routines_.size(); }

    /// The world's one T, made (default-constructed) at the first call and kept until the world
    /// goes: state of the application's own that outlives scene loads, such as the player's settings.
    template <class T>
    T& Service() {
        // A handful of services, asked for in ticks: a short list beats hashing the type's name.
        for (const auto& [type, service] : services_)
            if (*type == typeid(T)) return *static_cast<T*>(service.get());
        services_.emplace_back(&typeid(T), std::make_shared<T>());
        return *static_cast<T*>(services_.back().second.get());
    }

    /// Called with every frame's end (tools: recorders, bots, dumps).
    std::function<void(World&)> onFrameEnd;
    /// Called at the end of every physics step, after its contact events and the pose record
    /// (tools and tests). Must not change the simulation.
    std::function<void(World&)> onPhysicsStepEnd;

    /// The poses of drawn objects at the end of the last physics steps, which a renderer draws
    /// between (see RenderInterpolation.h). Recorded only while some reader keeps it.
    RenderInterpolation& Poses() const { return *poses_; }
    /// A reader starts (true) or stops (false) needing the pose record; readers are counted, and
    /// the steps record poses while there is one. Starting records the scene as it stands, so the
    /// next step blends from there.
    void KeepPoses(bool keep);

private:
    struct RunningRoutine {
        CompRef<Component> owner;
        Routine routine;
        double resumeAt;
    };
    struct Delayed {
        ObjRef obj;
        float remaining;
    };
    void PhysicsStep();
    void ResumeRoutines();
    /// Calls `hook` on every started component of an active object of the current scene.
    void ForStartedComponents(void (Component::*hook)());
    void FinishFrame();
    void SwitchScene(std::unique_ptr<Scene> next);

    const TypeRegistry& types_;
    Content& content_;
    Settings settings_;
    std::array<uint16_t, 16> layerMasks_{};
    std::unique_ptr<AssetCache> assets_;
    std::unique_ptr<Scene> prototypes_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Gamepads> pads_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<RenderInterpolation> poses_;
    int poseReaders_ = 0;
    std::vector<std::pair<const std::type_info*, std::shared_ptr<void>>> services_;
    std::vector<RunningRoutine> routines_;
    std::vector<Delayed> delayed_;
    size_t delayedSwept_ = 0; // the list's length after its last sweep for objects gone early
    double accumulator_ = 0;
    std::string pendingScene_;
    bool quit_ = false;
    bool closed_ = false;
};

} // namespace ew
