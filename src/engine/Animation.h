#pragma once
// Animators defined in content: states with sprite frames, a frame rate and looping; named bool and
// float parameters; transitions on parameter conditions; playing a named state from its start; and
// animation events at a frame that call an operation by name on the animator's object (or, failing
// that, its nearest ancestor that has it).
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

#include "Assets.h"
#include "Object.h"
#include "Reflection.h"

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
    float defaultValue = 0;
    static void Describe(TypeInfo<AnimParameter>& t);
};

struct AnimEvent {
    int frame = 0;            ///< fires when this frame is first shown
    std::string operation;
    std::string argument;     ///< passed when the operation takes one
    static void Describe(TypeInfo<AnimEvent>& t);
};

struct AnimState {
    std::string name;
    std::vector<Asset<Sprite>> frames;
    float fps = 10;
    bool loop = true;
    std::string next;         ///< a non-looping state moves here when it ends ("" stays on the last frame)
    std::vector<AnimEvent> events;
    static void Describe(TypeInfo<AnimState>& t);
};

struct AnimCondition {
    std::string parameter;
    ConditionTest test = ConditionTest::True;
    float value = 0;
    static void Describe(TypeInfo<AnimCondition>& t);
};

struct AnimTransition {
    std::string from;         ///< a state name, or "*" for any state
    std::string to;
    std::vector<AnimCondition> conditions; ///< all must hold
    static void Describe(TypeInfo<AnimTransition>& t);
};

struct AnimatorController : AssetBase {
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::string defaultState;
    static void Describe(TypeInfo<AnimatorController>& t);
};

/// Plays an animator controller on a sprite renderer (on its own object unless `target` is set).
class Animator final : public Component {
public:
    Asset<AnimatorController> controller;
    CompRef<SpriteRenderer> target;
    float speed = 1;
    static void Describe(TypeInfo<Animator>& t);

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    /// Plays `state` from `normalizedTime` (0 = its start) on layer 0 (the only layer).
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    const std::string& CurrentState() const;
    int CurrentFrame() const { return frame_; }

private:
    void OnLoadStep() override;
    void OnFrameTick() override;
    std::vector<float> values_;
    int state_ = -1;
    int frame_ = 0;
    float time_ = 0;
};

/// Registers Animator.
void RegisterAnimationTypes(TypeRegistry& types);

} // namespace ew
