/*
 * Binds the members of the animator data types to text keys and registers Animator under its type
 * name. The descriptions nest: a controller lists parameters, states and transitions, a state
 * lists its events, and a transition its conditions, each element type having its own Describe.
 * The keys are plain strings, so renaming a C++ member does not rename its key in content.
 */
#include "Animation.h"

#include "Render2D.h"

namespace ew {

void AnimParameter::Describe(TypeInfo<AnimParameter>& t) {
    t.Field("name", &AnimParameter::name).Field("kind", &AnimParameter::kind).Field("defaultValue", &AnimParameter::defaultValue);
}
void AnimEvent::Describe(TypeInfo<AnimEvent>& t) {
    t.Field("frame", &AnimEvent::frame).Field("operation", &AnimEvent::operation).Field("argument", &AnimEvent::argument);
}
void AnimState::Describe(TypeInfo<AnimState>& t) {
    t.Field("name", &AnimState::name)
        .Field("frames", &AnimState::frames)
        .Field("fps", &AnimState::fps)
        .Field("loop", &AnimState::loop)
        .Field("next", &AnimState::next)
        .Field("events", &AnimState::events);
}
void AnimCondition::Describe(TypeInfo<AnimCondition>& t) {
    t.Field("parameter", &AnimCondition::parameter).Field("test", &AnimCondition::test).Field("value", &AnimCondition::value);
}
void AnimTransition::Describe(TypeInfo<AnimTransition>& t) {
    t.Field("from", &AnimTransition::from).Field("to", &AnimTransition::to).Field("conditions", &AnimTransition::conditions);
}
void AnimatorController::Describe(TypeInfo<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);
}

// Only the authored members are described; values_, state_, frame_ and time_ stay out, so playback
// progress is not exposed through reflection.
void Animator::Describe(TypeInfo<Animator>& t) {
    t.Field("controller", &Animator::controller).Field("target", &Animator::target).Field("speed", &Animator::speed);
}

void Animator::SetBool(const std::string&, bool) {}
void Animator::SetFloat(const std::string&, float) {}
bool Animator::GetBool(const std::string&) const { return false; }
float Animator::GetFloat(const std::string&) const { return 0; }
void Animator::Play(const std::string&, int, float) {}
const std::string& Animator::CurrentState() const {
    // Static because the function returns a reference, which a local string would leave dangling.
    static const std::string none;
    return none;
}
void Animator::OnLoadStep() {}
void Animator::OnFrameTick() {}

void RegisterAnimationTypes(TypeRegistry& types) { types.Add<Animator>("Animator"); }

} // namespace ew
