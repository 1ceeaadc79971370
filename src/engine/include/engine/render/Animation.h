#pragma once
// Animators defined in content: states with sprite frames, a frame rate and looping; named bool and
// float parameters; transitions on parameter conditions; playing a named state from its start; and
// animation events at a frame that call an operation by name on the animator's object (or, failing
// that, on its nearest ancestor that has it).
//
// An animator controller file (content/anim/NAME.json):
// { "version": 1,
//   "parameters": [ {"name": "walk", "kind": "Bool"}, {"name": "walkX", "kind": "Float"} ],
//   "states": [ {"name": "Idle", "frames": ["art/a/idle.png"], "fps": 8, "loop": true},
//               {"name": "Attack", "frames": [...], "fps": 12, "loop": false, "next": "Idle",
//                "events": [ {"frame": 1, "operation": "RecoilEvent"} ]} ],
//   "transitions": [ {"from": "Idle", "to": "Walk", "conditions": [ {"parameter": "walk", "test": "True"} ]},
//                    {"from": "*", ...} ],
//   "defaultState": "Idle" }
//
// Names in the file (states, parameters) are checked when it loads; a bad name is a load error.

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <array>
#include <string>
#include <vector>

namespace ew {

class SpriteRenderer;

enum class ParamKind { Bool = 0, Float = 1 };
template <>
struct EnumNames<ParamKind> {
    static constexpr std::pair<ParamKind, const char*> values[] = {{ParamKind::Bool, "Bool"},
                                                                   {ParamKind::Float, "Float"}};
};

/// A condition's test: "True"/"False" for bools, "Greater"/"Less" than `value` for floats.
enum class ConditionTest { True = 0, False = 1, Greater = 2, Less = 3 };
template <>
struct EnumNames<ConditionTest> {
    static constexpr std::pair<ConditionTest, const char*> values[] = {{ConditionTest::True, "True"},
                                                                       {ConditionTest::False, "False"},
                                                                       {ConditionTest::Greater, "Greater"},
                                                                       {ConditionTest::Less, "Less"}};
};

struct AnimParameter {
    std::string name;
    ParamKind kind = ParamKind::Bool;
    float defaultValue = 0; ///< a bool starts true when this is not 0
    static void Describe(TypeInfo<AnimParameter>& t);
};

struct AnimEvent {
    int frame = 0; ///< fires each time this frame is first shown (again on every loop)
    std::string operation;
    std::string argument; ///< passed when the operation takes one
    static void Describe(TypeInfo<AnimEvent>& t);
};

struct AnimState {
    std::string name;
    std::vector<Asset<Sprite>> frames;
    float fps = 10; ///< frames per second at speed 1; 0 holds the first frame
    bool loop = true;
    std::string next; ///< a non-looping state moves here when it ends ("" stays on the last frame)
    std::vector<AnimEvent> events;
    static void Describe(TypeInfo<AnimState>& t);
    /// Frames counted for timing: an empty frame list still counts as one frame.
    int FrameCount() const { return frames.empty() ? 1 : static_cast<int>(frames.size()); }
};

struct AnimCondition {
    std::string parameter;
    ConditionTest test = ConditionTest::True;
    float value = 0;
    static void Describe(TypeInfo<AnimCondition>& t);
};

struct AnimTransition {
    std::string from; ///< a state name, or "*" for any state
    std::string to;
    std::vector<AnimCondition> conditions; ///< all must hold (none: always)
    static void Describe(TypeInfo<AnimTransition>& t);
};

struct AnimatorController : AssetBase {
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::string defaultState; ///< "" starts in the first state
    static void Describe(TypeInfo<AnimatorController>& t);

    /// Index of the state or parameter with exactly this name, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    /// The state an animator starts in (-1 when there are no states).
    int DefaultStateIndex() const;

    /// State names that Play was asked for and that do not exist, reported once each.
    mutable std::vector<std::string> reportedMissing;
};

/// Controllers load from JSON like any data asset, then their names are checked.
template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& path, LoadContext& ctx);
};

/// Plays an animator controller on a sprite renderer (on its own object unless `target` is set).
///
/// Each frame tick, in this order: the transitions are tried in file order and the first whose
/// `from` matches the current state (or is "*"), whose `to` is another state and whose conditions
/// all hold enters its `to` state; a state entered since the last tick shows its first frame, any
/// other advances by the scaled frame delta × `speed`; a non-looping state that has shown its last
/// frame for a frame's time moves to `next` (or holds its last frame); the events of every frame
/// shown for the first time since the last tick fire; the frame's sprite goes to the renderer.
class Animator final : public Component {
    // The sprite renderer on this object, found once: components leave only with their object.
    // A copy of the animator finds its own.
    struct OwnRenderer {
        SpriteRenderer* r = nullptr;
        OwnRenderer() = default;
        OwnRenderer(const OwnRenderer&) {}
        OwnRenderer& operator=(const OwnRenderer&) {
            r = nullptr;
            return *this;
        }
    } own_;

public:
    Asset<AnimatorController> controller;
    CompRef<SpriteRenderer> target; ///< empty: the sprite renderer on this object
    float speed = 1;                ///< multiplies the frame rate of every state (below 0 counts as 0)
    static void Describe(TypeInfo<Animator>& t);

    /// Sets a parameter now; the transitions see it at the next frame tick. A name the controller
    /// does not have (or has as the other kind) is ignored.
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    /// The parameter's value; false or 0 for a name the controller does not have.
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    /// Plays `state` from `normalizedTime` (0 = its start, 1 = its end) on layer 0, the only layer
    /// (-1 also means it), restarting it when it is already playing. Its frame's sprite is shown at
    /// once; its events fire from the next frame tick. An unknown state logs an error once and
    /// changes nothing.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    /// The current state's name ("" before the animator has a controller).
    const std::string& CurrentState() const;
    /// Index of the frame shown in the current state.
    int CurrentFrame() const { return frame_; }
    /// Seconds spent in the current state (wraps with each loop).
    float StateTime() const { return time_; }

private:
    void OnLoadStep() override;
    void OnFrameTick() override;
    void PlayOperation(const std::string& state) { Play(state); }
    bool EnsureReady();
    void Enter(int state, float time);
    void TryTransitions();
    bool Holds(const AnimCondition& c) const;
    void ShowFrame();
    void FireEvents(int state, int fromFrame, int toFrame);
    void CallEvent(const AnimEvent& e);
    void WriteSprite();
    float Value(const std::string& name, ParamKind kind, float fallback) const;

    /// The parameters' values by the controller's index. A controller has a handful: up to four
    /// are kept inside the animator, so that an enemy setting "walk" each step, and the
    /// transitions testing it each frame, read no memory of their own elsewhere.
    struct Values {
        static constexpr size_t kNear = 4;
        std::array<float, kNear> near{};
        std::vector<float> far; // every value instead, for a controller with more than kNear
        void Reset(size_t count) {
            near.fill(0);
            far.assign(count > kNear ? count : 0, 0.0f);
        }
        float& operator[](size_t i) { return far.empty() ? near[i] : far[i]; }
        float operator[](size_t i) const { return far.empty() ? near[i] : far[i]; }
    };

    const AnimatorController* ready_ = nullptr; // the controller values_ was built for
    Values values_;
    std::string current_; // the state's name, for dumps and scripts
    int state_ = -1;
    int frame_ = 0;
    float time_ = 0;
    int shown_ = -1;       // frames of the current state counted as shown (unwrapped), -1 none yet
    bool fresh_ = false;   // entered since the last tick: show the first frame before advancing
    uint32_t entries_ = 0; // counts state entries (an event may play another state)
    bool reportedNoController_ = false;
    std::vector<std::string> reportedEvents_;
};

/// Registers Animator.
void RegisterAnimationTypes(TypeRegistry& types);

} // namespace ew
