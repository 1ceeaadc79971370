/*
 * Owns the running game: the current scene, the subsystems around it, and the clock that moves
 * them. Frame turns real time into fixed physics steps, then handles ads and UI input, ticks
 * components, resumes routines and updates audio, and ends in FinishFrame. Removals and the
 * pending scene change are carried out there, so the scene stays in place while the frame works on
 * it. Components, routines and delayed removals are held through handles that turn null when their
 * object goes, and must be checked at each use.
 */
#include "engine/core/World.h"

#include "engine/ads/Ads.h"
#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderInterpolation.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/Input.h"
#include "ui/Ui.h"

#include <algorithm>

namespace ew {

void Settings::Describe(TypeInfo<Settings>& t) {
    t.Field("version", &Settings::version)
        .Field("startScene", &Settings::startScene)
        .Field("physicsStep", &Settings::physicsStep)
        .Range(0.001, 1)
        .Field("maxFrameDelta", &Settings::maxFrameDelta)
        .Range(0.001, 10)
        .Field("maxStepsPerFrame", &Settings::maxStepsPerFrame)
        .Range(1, 1000)
        .Field("referenceResolution", &Settings::referenceResolution)
        .Range(1, 16384)
        .Field("adGameId", &Settings::adGameId)
        .Field("controls", &Settings::controls)
        .Field("layers", &Settings::layers)
        .Field("ignoredLayerPairs", &Settings::ignoredLayerPairs)
        .Field("continuousPhysics", &Settings::continuousPhysics)
        .Field("bindings", &Settings::bindings);
}

void ActionKeys::Describe(TypeInfo<ActionKeys>& t) {
    t.Field("action", &ActionKeys::action).Field("keys", &ActionKeys::keys);
}

void LayerPair::Describe(TypeInfo<LayerPair>& t) { t.Field("a", &LayerPair::a).Field("b", &LayerPair::b); }

// Collects every problem instead of stopping at the first. Names are compared with earlier ones
// only, so a name used three times gives three messages. The limit of 16 matches the 16-bit masks
// the World constructor builds.
std::vector<std::string> Settings::LayerErrors() const {
    std::vector<std::string> errors;
    if (layers.size() > 16)
        errors.push_back("layers: at most 16 layers, found " + std::to_string(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (layers[i] == layers[j]) errors.push_back("layers: \"" + layers[i] + "\" is named twice");
    for (size_t i = 0; i < ignoredLayerPairs.size(); ++i)
        for (const std::string* name : {&ignoredLayerPairs[i].a, &ignoredLayerPairs[i].b})
            if (std::find(layers.begin(), layers.end(), *name) == layers.end())
                errors.push_back("ignoredLayerPairs[" + std::to_string(i) + "]: no layer named \"" + *name +
                                 "\"");
    return errors;
}

// Checks each key name against what Input knows and gathers all the misses, each with its
// binding's index and action.
std::vector<std::string> Settings::BindingErrors() const {
    std::vector<std::string> errors;
    for (size_t i = 0; i < bindings.size(); ++i)
        for (const std::string& key : bindings[i].keys)
            if (!Input::IsInputName(key))
                errors.push_back("bindings[" + std::to_string(i) + "] (" + bindings[i].action +
                                 "): no input is called \"" + key +
                                 "\" (keys as \"a\" or \"space\", \"mouse:left\", \"pad:a\")");
    return errors;
}

// Gives -1 for an unknown name. With no layers listed there is one, "Default", at index 0. Names
// beyond the sixteenth are not found, which keeps every index within the bits of a layer mask.
int World::LayerIndex(std::string_view name) const {
    const auto& names = settings_.layers;
    if (names.empty()) return name == "Default" ? 0 : -1;
    for (size_t i = 0; i < names.size() && i < 16; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

World::World(const TypeRegistry& types, Content& content, Settings settings)
    : types_(types), content_(content), settings_(std::move(settings)) {
    // Written as a negated test so that NaN is replaced too, not just zero and negative values. A
    // step of zero would keep Frame's loop from using up any time.
    if (!(settings_.physicsStep > 0)) settings_.physicsStep = 0.02f;
    if (!(settings_.maxFrameDelta > 0)) settings_.maxFrameDelta = 0.1f;
    settings_.maxStepsPerFrame = std::max(1, settings_.maxStepsPerFrame);
    time.step = settings_.physicsStep;
    // Every layer starts out meeting every other. An ignored pair clears a bit on both sides to
    // keep the table symmetric: for layers 1 and 3, mask 1 becomes 0xFFF7 and mask 3 becomes
    // 0xFFFD.
    layerMasks_.fill(0xFFFF);
    for (const LayerPair& p : settings_.ignoredLayerPairs) {
        int a = LayerIndex(p.a), b = LayerIndex(p.b);
        if (a < 0 || b < 0) continue; // reported when the settings load
        layerMasks_[static_cast<size_t>(a)] &= static_cast<uint16_t>(~(1u << b));
        layerMasks_[static_cast<size_t>(b)] &= static_cast<uint16_t>(~(1u << a));
    }
    screenSize = settings_.referenceResolution;
    assets_ = std::make_unique<AssetCache>();
    prototypes_ = std::make_unique<Scene>(this, "templates", false);
    scene_ = std::make_unique<Scene>(this, "", true);
    physics_ = std::make_unique<Physics>(*this);
    input_ = std::make_unique<Input>();
    for (const ActionKeys& b : settings_.bindings) input_->Bind(b.action, b.keys);
    ui_ = std::make_unique<UiSystem>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    // Built from *input_, so input_ has to exist by now.
    pads_ = std::make_unique<Gamepads>(*input_);
    poses_ = std::make_unique<RenderInterpolation>();
}

// Fixes the order of teardown by hand. Routines end before the scene their owners live in, and the
// scene goes while physics_ still exists, for anything a dying component asks of it.
World::~World() {
    pads_.reset();
    routines_.clear();
    scene_.reset();
    physics_.reset();
    prototypes_.reset();
}

void World::SetAds(std::unique_ptr<AdService> ads) { ads_ = std::move(ads); }

void World::SwitchScene(std::unique_ptr<Scene> next) {
    // Routines of the old scene end with it; its objects go before the new ones load.
    routines_.clear();
    delayed_.clear();
    // Belongs to the list just emptied; the old count would put off the next sweep in FinishFrame.
    delayedSwept_ = 0;
    ui_->SceneChanging();
    scene_->Clear();
    physics_->Clear();
    poses_->Clear();
    // Replaced last, so scene_ still holds the old scene while the other systems let go of it.
    scene_ = std::move(next);
}

// Counts the readers of recorded poses, so each call with true needs one with false. A new reader
// gets a recording at once instead of waiting for the next physics step; the poses are dropped
// when the last reader leaves.
void World::KeepPoses(bool keep) {
    poseReaders_ = std::max(0, poseReaders_ + (keep ? 1 : -1));
    if (keep)
        poses_->Record(*scene_);
    else if (poseReaders_ == 0)
        poses_->Clear();
}

// Returns false, with the current scene untouched, when the file cannot be read or the build
// reports errors.
bool World::LoadSceneNow(const std::string& name) {
    std::string file = "scenes/" + name + ".json";
    LoadContext ctx(this, file);
    json doc;
    std::string error;
    if (!content_.ReadJson(file, doc, error)) {
        log::Error(error);
        return false;
    }
    // Build into a fresh scene that replaces the current one only when the file is sound.
    auto next = std::make_unique<Scene>(this, name, true);
    ctx.scene = next.get();
    BuildScene(doc, *next, ctx);
    if (!ctx.Ok()) {
        for (const auto& e : ctx.Errors()) log::Error(e);
        return false;
    }
    SwitchScene(std::move(next));
    // Activation waits until the new scene is the current one. It runs over a copy of the roots,
    // since an object being activated may spawn or remove others.
    for (GameObject* root : std::vector<GameObject*>(scene_->Roots())) scene_->Activate(root);
    return true;
}

void World::Frame(float rawDelta) {
    // Catches NaN as well as negative deltas.
    if (!(rawDelta >= 0)) rawDelta = 0;
    // With a limit of 0.1, a half-second stall counts as 0.1 seconds. The cap comes before
    // timeScale, so a scale above 1 can still give a larger frameDelta.
    time.unscaledFrameDelta = std::min(rawDelta, settings_.maxFrameDelta);
    time.frameDelta = time.unscaledFrameDelta * time.timeScale;
    time.unscaledTime += time.unscaledFrameDelta;
    time.stepsThisFrame = 0;
    input_->BeginFrame();

    // This reference is used until the audio update, so scene_ must not be replaced before
    // FinishFrame.
    Scene& scene = *scene_;
    accumulator_ += time.frameDelta;
    // A tiny tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
    while (accumulator_ + 1e-7 >= time.step && time.stepsThisFrame < settings_.maxStepsPerFrame) {
        // With a step of 0.02, a frame of 0.05 seconds runs two steps and carries 0.01 over to the
        // next frame.
        accumulator_ -= time.step;
        ++time.stepsThisFrame;
        PhysicsStep();
    }
    // The capped catch-up drops what it could not run, so a hitch does not snowball.
    if (time.stepsThisFrame >= settings_.maxStepsPerFrame)
        accumulator_ = std::min<double>(accumulator_, time.step);

    // How far the leftover time reaches into the next step: 0.01 of 0.02 gives 0.5. The clamp is
    // needed because the tolerance above can leave the accumulator a hair below zero.
    time.physicsAlpha = static_cast<float>(std::clamp(accumulator_ / time.step, 0.0, 1.0));

    // The ad service delivers its callbacks here, on the main thread, like every other event.
    if (ads_) ads_->Update(time.unscaledFrameDelta);
    ui_->DispatchPointer(scene, *input_);
    // Navigation gets its turn only when DispatchActions returns false.
    if (!ui_->DispatchActions(scene, *input_)) ui_->DispatchNavigation(*input_);
    // Run again after the physics steps and the UI, so that objects spawned there have their first
    // tick before their first frame tick.
    scene.RunPendingFirstTicks();
    scene.FrameTicks();
    // Moves on after the ticks and before the routines: components still see the old time,
    // routines the new one.
    time.time += time.frameDelta;
    ResumeRoutines();
    audio_->Update(scene, time.unscaledFrameDelta);
    FinishFrame();
    ++time.frame;
    // Runs after a pending scene change and with the frame number already raised.
    if (onFrameEnd) onFrameEnd(*this);
}

void World::Close() {
    if (closed_) return;
    // Set before the hooks run, so a component that calls Close from OnQuit does not start a
    // second round.
    closed_ = true;
    ForStartedComponents(&Component::OnQuit);
}

// May run many times, unlike Close, but does nothing once the world has closed.
void World::Suspend() {
    if (!closed_) ForStartedComponents(&Component::OnSuspend);
}

void World::ForStartedComponents(void (Component::*hook)()) {
    // Handles taken first: a component may spawn or destroy while it says goodbye.
    std::vector<CompRef<Component>> live;
    for (Component* c : scene_->AllComponents())
        if (c->Started() && c->gameObject().ActiveInHierarchy()) live.emplace_back(c);
    // A handle gives null if an earlier hook destroyed its component, and that one is skipped.
    for (const CompRef<Component>& c : live)
        if (Component* p = c.Get()) (p->*hook)();
}

// May run several times in a frame or not at all. First ticks come before each step, so objects
// made in one step are ready for the next; poses are recorded after physics has moved things.
void World::PhysicsStep() {
    Scene& scene = *scene_;
    scene.RunPendingFirstTicks();
    scene.PhysicsTicks();
    physics_->Step(scene, time.step);
    ++time.physicsSteps;
    if (poseReaders_ > 0) poses_->Record(scene);
    if (onPhysicsStepEnd) onPhysicsStepEnd(*this);
}

void World::ResumeRoutines() {
    // Routines started while resuming others wait for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RunningRoutine& r = routines_[i];
        // Entries without an owner are only skipped here and erased after the loop, so the indices
        // stay put while it runs.
        if (!r.owner.Get()) continue;
        if (time.time + 1e-9 < r.resumeAt || r.routine.Done()) continue;
        r.routine.Resume();
        // The vector may have grown inside Resume.
        RunningRoutine& again = routines_[i];
        // The next wait counts from now, not from when it was due: due at 2.5 and resumed at 2.51,
        // a wait of 0.5 ends at 3.01.
        if (!again.routine.Done()) again.resumeAt = time.time + again.routine.Wait();
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.Done() || !r.owner.Get(); });
}

void World::StartRoutine(Component& owner, Routine routine) {
    if (routine.Done()) return;
    // Read before the routine is moved into the list. A routine started in a frame tick with no
    // wait is resumed later in that same frame.
    double resumeAt = time.time + routine.Wait();
    routines_.push_back({CompRef<Component>(&owner), std::move(routine), resumeAt});
}

// Zero or negative delays go straight to the object's scene; others are queued with a handle,
// since the object may go before its time. Null is ignored.
void World::Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        obj->GetScene().Destroy(obj);
        return;
    }
    delayed_.push_back({ObjRef(obj), delay});
}

void World::FinishFrame() {
    // Delayed destructions count down in scaled game time.
    for (auto& d : delayed_) {
        // The frame that queued an entry already counts: a delay of 0.05 at 0.02 a frame runs
        // 0.03, 0.01, -0.01 and ends in the third. With timeScale at zero the countdown stands
        // still.
        d.remaining -= time.frameDelta;
        if (d.remaining <= 0)
            if (GameObject* o = d.obj.Get()) o->GetScene().Destroy(o);
    }
    // An entry whose object went early (a shot that hit) waits for its time, or until the list has
    // doubled since it was last swept: asking after every entry's object each frame cost a cache miss
    // an entry, thousands a frame in a crowd.
    const bool sweep = delayed_.size() >= 2 * delayedSwept_ + 64;
    std::erase_if(delayed_,
                  [sweep](const Delayed& d) { return d.remaining <= 0 || (sweep && !d.obj.Get()); });
    // Sets the next threshold: with 100 entries left, the next sweep comes at 264; with none left,
    // at 64.
    if (sweep) delayedSwept_ = delayed_.size();
    // Comes after the countdown, so objects whose delay has just run out go in this same flush.
    scene_->FlushDestroyed();
    // Routines whose owner went with the destruction end now.
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner.Get(); });

    if (!pendingScene_.empty()) {
        // Taken out and cleared before loading, so a scene requested while the new one activates
        // is kept for the end of the next frame.
        std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        if (!LoadSceneNow(next)) log::Error("could not load scene " + next);
    }
}

// Returns null for an empty template or one without a prototype. The copy is placed and turned
// before it is activated, so its components start at the final pose. Only the z angle is replaced;
// x and y stay as in the prototype.
GameObject* World::Spawn(const Template& t, Vec3 position, float rotationZ) {
    if (!t || !t->prototype) return nullptr;
    GameObject* obj = CloneTree(*t->prototype, *scene_, nullptr);
    obj->SetLocalPosition(position);
    Vec3 e = obj->LocalEulerAngles();
    obj->SetLocalEulerAngles({e.x, e.y, rotationZ});
    scene_->Activate(obj);
    return obj;
}

} // namespace ew
