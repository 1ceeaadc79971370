/*
 * Plays frame-by-frame sprite animation from a shared state machine. Loading a controller checks
 * its names up front. An animator then builds its parameter values from it through EnsureReady,
 * which the setters, Play and the tick call before touching state. Each tick takes up a state name
 * written from outside, tries the transitions, advances the clock, fires the events of the frames
 * passed and writes the sprite. Every change of state goes through Enter, whose entry count tells
 * the running tick that an event handler has switched state under it.
 */
#include "engine/render/Animation.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Render2D.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {
// Frame boundaries computed from summed float deltas land a hair early or late; this much of a
// frame counts as reaching the boundary.
constexpr float kFrameSlack = 1e-4f;

// Frames shown after `time` seconds at `fps` (0-based index of the frame on screen).
int FrameAt(float time, float fps) {
    // Written as negated comparisons so that NaN, like zero or a negative, gives frame 0. At 12
    // fps, 0.25 s gives frame 3, and a sum that lands at 2.99995 frames still gives 3 thanks to
    // the slack.
    if (!(fps > 0) || !(time > 0)) return 0;
    return static_cast<int>(std::floor(time * fps + kFrameSlack));
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
} // namespace

void AnimParameter::Describe(TypeInfo<AnimParameter>& t) {
    t.Field("name", &AnimParameter::name)
        .Field("kind", &AnimParameter::kind)
        .Field("defaultValue", &AnimParameter::defaultValue);
}
// Only the lower limit of the frame can be stated here. The upper one depends on the state that
// holds the event, so the controller's loader checks it.
void AnimEvent::Describe(TypeInfo<AnimEvent>& t) {
    t.Field("frame", &AnimEvent::frame)
        .AtLeast(0)
        .Field("operation", &AnimEvent::operation)
        .Field("argument", &AnimEvent::argument);
}
// An fps of 0 is allowed: FrameAt then stays at 0, so the state holds its first frame and does not
// run on into its next state.
void AnimState::Describe(TypeInfo<AnimState>& t) {
    t.Field("name", &AnimState::name)
        .Field("frames", &AnimState::frames)
        .Field("fps", &AnimState::fps)
        .AtLeast(0)
        .Field("loop", &AnimState::loop)
        .Field("next", &AnimState::next)
        .Field("events", &AnimState::events);
}
void AnimCondition::Describe(TypeInfo<AnimCondition>& t) {
    t.Field("parameter", &AnimCondition::parameter)
        .Field("test", &AnimCondition::test)
        .Field("value", &AnimCondition::value);
}
// A from of "*" matches whatever state is playing. The order of the transitions in the controller
// is their priority, since TryTransitions takes the first that applies.
void AnimTransition::Describe(TypeInfo<AnimTransition>& t) {
    t.Field("from", &AnimTransition::from)
        .Field("to", &AnimTransition::to)
        .Field("conditions", &AnimTransition::conditions);
}
void AnimatorController::Describe(TypeInfo<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);
}

// Returns the first match, or -1. The loader relies on "first" to find duplicates.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives -1 only for a controller without states. An empty or unknown default name falls back to
// the first state.
int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    int i = defaultState.empty() ? 0 : FindState(defaultState);
    return i < 0 ? 0 : i;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& path,
                                                                          LoadContext& ctx) {
    json j = ReadDataAssetJson(path, ctx);
    if (!j.is_object()) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    LoadContext::Scope scope(ctx, path);
    // The context may already hold errors from elsewhere, so failure is judged by whether the
    // count grew during this load. The checks below go on after an error, so one load reports all
    // they find.
    size_t before = ctx.Errors().size();
    RecordDesc<AnimatorController>().Load(c.get(), j, ctx, false);
    if (ctx.Errors().size() != before) return nullptr;

    // Names are matched at run time; a typo here would otherwise be a state that never plays.
    auto stateKnown = [&](const std::string& name, const std::string& where) {
        if (c->FindState(name) < 0) ctx.Error(where + ": no state \"" + name + "\"");
    };
    if (c->states.empty()) ctx.Error("a controller needs at least one state");
    // The search finds the first holder of a name, so an index other than i means an earlier entry
    // has it: with names a, b, a, entry 2 finds 0 and is reported.
    for (size_t i = 0; i < c->parameters.size(); ++i)
        if (c->FindParameter(c->parameters[i].name) != static_cast<int>(i))
            ctx.Error("parameters: \"" + c->parameters[i].name + "\" is declared twice");
    for (size_t i = 0; i < c->states.size(); ++i) {
        const AnimState& s = c->states[i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (c->FindState(s.name) != static_cast<int>(i))
            ctx.Error(where + ": state \"" + s.name + "\" is declared twice");
        if (!s.next.empty()) stateKnown(s.next, where + ": next");
        for (const AnimEvent& e : s.events) {
            if (e.frame < 0 || e.frame >= s.FrameCount())
                ctx.Error(where + ": event " + e.operation + " at frame " + std::to_string(e.frame) +
                          " of a state with " + std::to_string(s.FrameCount()) + " frame(s)");
            if (e.operation.empty()) ctx.Error(where + ": an event needs an operation");
        }
    }
    if (!c->defaultState.empty()) stateKnown(c->defaultState, "defaultState");
    for (size_t i = 0; i < c->transitions.size(); ++i) {
        const AnimTransition& t = c->transitions[i];
        std::string where = "transitions[" + std::to_string(i) + "]";
        if (t.from != "*") stateKnown(t.from, where + ": from");
        stateKnown(t.to, where + ": to");
        for (const AnimCondition& cond : t.conditions) {
            int p = c->FindParameter(cond.parameter);
            if (p < 0) {
                ctx.Error(where + ": no parameter \"" + cond.parameter + "\"");
                continue;
            }
            // True and False tests need a bool parameter, Greater and Less a float one. The test
            // is wrong when the two sides of the comparison below differ.
            bool boolTest = cond.test == ConditionTest::True || cond.test == ConditionTest::False;
            if (boolTest != (c->parameters[static_cast<size_t>(p)].kind == ParamKind::Bool))
                ctx.Error(where + ": test " + Codec<ConditionTest>::Dump(cond.test).dump() +
                          " does not fit the " + (boolTest ? "float" : "bool") + " parameter \"" +
                          cond.parameter + "\"");
        }
    }
    return ctx.Errors().size() == before ? c : nullptr;
}

// ---------------------------------------------------------------- Animator

void Animator::Describe(TypeInfo<Animator>& t) {
    // The state is exposed by name, not by index. OnFrameTick compares that name with the playing
    // state's and acts on a difference.
    t.Field("controller", &Animator::controller)
        .Field("target", &Animator::target)
        .Field("speed", &Animator::speed)
        .State("state", &Animator::current_)
        .State("frame", &Animator::frame_)
        .State("time", &Animator::time_)
        .Operation("Play", &Animator::PlayOperation);
}

// Compares the controller's address with the one last set up, so repeated calls cost little.
// Returns false when there is no controller, and callers must then leave ready_ alone.
bool Animator::EnsureReady() {
    const AnimatorController* c = controller.get();
    if (c == ready_) return c != nullptr;
    // First use, or a controller swapped at run time: parameters and state start over.
    ready_ = c;
    state_ = -1;
    current_.clear();
    if (!c) {
        values_.Reset(0);
        return false;
    }
    // The values run parallel to the controller's parameters, index for index. A bool is stored as
    // exactly 1 or 0, whatever nonzero default was authored.
    values_.Reset(c->parameters.size());
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const AnimParameter& p = c->parameters[i];
        values_[i] = p.kind == ParamKind::Bool ? (p.defaultValue != 0 ? 1.0f : 0.0f) : p.defaultValue;
    }
    // Must come last: Enter reads the states through ready_ and also writes the first sprite.
    Enter(c->DefaultStateIndex(), 0);
    return true;
}

void Animator::OnLoadStep() { EnsureReady(); }

// An unknown name or a parameter of the other kind is ignored silently, as in SetFloat.
void Animator::SetBool(const std::string& name, bool value) {
    if (!EnsureReady()) return;
    int p = ready_->FindParameter(name);
    if (p >= 0 && ready_->parameters[static_cast<size_t>(p)].kind == ParamKind::Bool)
        values_[static_cast<size_t>(p)] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (!EnsureReady()) return;
    int p = ready_->FindParameter(name);
    if (p >= 0 && ready_->parameters[static_cast<size_t>(p)].kind == ParamKind::Float)
        values_[static_cast<size_t>(p)] = value;
}

// Being const, it cannot set the animator up, so it reads the controller directly. An unknown name
// or a mismatched kind gives the fallback.
float Animator::Value(const std::string& name, ParamKind kind, float fallback) const {
    const AnimatorController* c = controller.get();
    if (!c) return fallback;
    int p = c->FindParameter(name);
    if (p < 0 || c->parameters[static_cast<size_t>(p)].kind != kind) return fallback;
    // Not yet initialised (or controller swapped): the authored default.
    if (c != ready_) return c->parameters[static_cast<size_t>(p)].defaultValue;
    return values_[static_cast<size_t>(p)];
}

bool Animator::GetBool(const std::string& name) const { return Value(name, ParamKind::Bool, 0) != 0; }
float Animator::GetFloat(const std::string& name) const { return Value(name, ParamKind::Float, 0); }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!EnsureReady()) {
        if (!reportedNoController_) {
            reportedNoController_ = true;
            log::Error("animator " + gameObject().Path() + ": Play(\"" + state + "\") with no controller");
        }
        return;
    }
    if (layer != 0 && layer != -1) {
        log::Error("animator " + gameObject().Path() + ": layer " + std::to_string(layer) +
                   " does not exist (only layer 0)");
        return;
    }
    int s = ready_->FindState(state);
    if (s < 0) {
        // The list of names already reported sits on the controller, so animators sharing it log a
        // missing state once between them, not once each per call.
        if (!Contains(ready_->reportedMissing, state)) {
            ready_->reportedMissing.push_back(state);
            log::Error("animator " + gameObject().Path() + ": no state \"" + state + "\" in " +
                       ready_->assetPath);
        }
        return;
    }
    const AnimState& st = ready_->states[static_cast<size_t>(s)];
    // The start time is a fraction of the state's length: 6 frames at 12 fps last 0.5 s, so 0.5
    // starts at 0.25 s, on frame 3. With fps 0 the length is 0 and play starts on frame 0. Playing
    // the current state restarts it.
    float length = st.fps > 0 ? static_cast<float>(st.FrameCount()) / st.fps : 0;
    Enter(s, std::clamp(normalizedTime, 0.0f, 1.0f) * length);
}

const std::string& Animator::CurrentState() const { return current_; }

void Animator::Enter(int state, float time) {
    state_ = state;
    // Counted even when the same state is entered again, which a comparison of state indices would
    // miss.
    ++entries_;
    time_ = time;
    // Keeps the next tick from advancing the clock, so the starting frame is not cut short by time
    // that passed before it was shown.
    fresh_ = true;
    if (state < 0) {
        current_.clear();
        frame_ = 0;
        shown_ = -1;
        return;
    }
    const AnimState& s = ready_->states[static_cast<size_t>(state)];
    current_ = s.name;
    // The clamp matters for a start at the very end: 6 frames at 12 fps entered at 0.5 s compute
    // frame 6, and the last one is 5.
    int f = std::min(FrameAt(time, s.fps), s.FrameCount() - 1);
    frame_ = f;
    shown_ = f - 1; // the starting frame's events are still to fire
    WriteSprite();
}

// An unknown parameter makes the condition fail. Greater and Less are strict, so a value equal to
// the threshold meets neither.
bool Animator::Holds(const AnimCondition& c) const {
    int p = ready_->FindParameter(c.parameter);
    if (p < 0) return false;
    float v = values_[static_cast<size_t>(p)];
    switch (c.test) {
    case ConditionTest::True:
        return v != 0;
    case ConditionTest::False:
        return v == 0;
    case ConditionTest::Greater:
        return v > c.value;
    case ConditionTest::Less:
        return v < c.value;
    }
    return false;
}

void Animator::TryTransitions() {
    const std::string& from = ready_->states[static_cast<size_t>(state_)].name;
    for (const AnimTransition& t : ready_->transitions) {
        if (t.from != "*" && t.from != from) continue;
        // Already there: the state keeps playing, and a later transition may still apply.
        if (t.to == from) continue;
        // A transition without conditions passes here at once, as all_of is true for an empty
        // list.
        if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                         [&](const AnimCondition& c) { return Holds(c); }))
            continue;
        int to = ready_->FindState(t.to);
        if (to < 0) continue;
        // At most one transition is taken per tick. The new state's own transitions wait for the
        // next one.
        Enter(to, 0);
        return;
    }
}

void Animator::OnFrameTick() {
    if (!EnsureReady() || state_ < 0) return;
    // A script that writes the state's name plays that state.
    if (current_ != ready_->states[static_cast<size_t>(state_)].name) {
        int s = ready_->FindState(current_);
        if (s >= 0)
            Enter(s, 0);
        else
            current_ = ready_->states[static_cast<size_t>(state_)].name;
    }
    TryTransitions();
    // A negative speed holds the clock still; it does not play backwards.
    if (!fresh_) time_ += std::max(0.0f, FrameDelta() * speed);
    fresh_ = false;
    ShowFrame();
}

void Animator::ShowFrame() {
    // A chain of non-looping states may end within one tick; the bound keeps a loop of empty states
    // from spinning.
    for (size_t hops = 0; hops <= ready_->states.size(); ++hops) {
        const AnimState& s = ready_->states[static_cast<size_t>(state_)];
        int n = s.FrameCount();
        int at = FrameAt(time_, s.fps);
        // A non-looping state ends once its last frame has had its full time: 4 frames at 8 fps
        // end at 0.5 s. The index is then held at the last frame, so no event past it is looked
        // for.
        bool ended = !s.loop && at >= n;
        if (ended) at = n - 1;
        uint32_t entries = entries_;
        // shown_ is the last frame whose events have fired, so a tick that stays on the same frame
        // fires nothing again.
        if (at > shown_) {
            int state = state_;
            FireEvents(state, shown_ + 1, at);
            if (entries_ != entries) return; // an event played a state: it shows from the next tick
        }
        // Never step back within a state, even when rounding puts `at` a hair behind.
        shown_ = std::max(shown_, at);
        frame_ = shown_ % n;
        if (s.loop && s.fps > 0 && shown_ >= n) {
            // Keep the clock small so float precision holds over a long loop.
            int cycles = shown_ / n;
            // With 4 frames at 8 fps, 0.55 s gives frame 4: one cycle of 0.5 s comes off, leaving
            // 0.05 s and frame 0. Clock and frame must drop together, or events would repeat or be
            // skipped. The slack can count a boundary just before it is reached, hence the clamp
            // to 0 below.
            time_ -= static_cast<float>(cycles * n) / s.fps;
            shown_ -= cycles * n;
            if (time_ < 0) time_ = 0;
        }
        if (ended && !s.next.empty()) {
            int next = ready_->FindState(s.next);
            if (next >= 0) {
                // The next state starts at 0; time left over from the ended one is dropped. This
                // pass already shows its first frame, so fresh_ is cleared and the next tick
                // advances the clock.
                Enter(next, 0);
                fresh_ = false;
                continue;
            }
        }
        break;
    }
    WriteSprite();
}

void Animator::FireEvents(int state, int fromFrame, int toFrame) {
    const AnimState& s = ready_->states[static_cast<size_t>(state)];
    if (s.events.empty()) return;
    int n = s.FrameCount();
    // A very long tick passes through a looping state at most once.
    fromFrame = std::max(fromFrame, toFrame - n + 1);
    uint32_t entries = entries_;
    for (int abs = fromFrame; abs <= toFrame; ++abs) {
        int f = abs % n;
        for (const AnimEvent& e : s.events) {
            if (e.frame != f) continue;
            CallEvent(e);
            // The handler has changed the state, so the remaining events of the old one are
            // dropped.
            if (entries_ != entries) return;
        }
    }
}

void Animator::CallEvent(const AnimEvent& e) {
    // Searches this object first, then its parents upwards. The first component with the operation
    // takes the event, and the search stops there even if the call fails.
    for (GameObject* o = &gameObject(); o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            const TypeDesc* d = c->Type();
            const OperationInfo* op = d ? d->FindOperation(e.operation) : nullptr;
            if (!op) continue;
            std::optional<std::string> arg;
            if (!op->argKind.empty()) arg = e.argument;
            std::string error;
            if (!op->call(c.get(), arg, error))
                log::Error("animation event " + e.operation + " on " + o->Path() + ": " + error);
            return;
        }
    }
    // Logged once per operation name for this animator, as a looping state would otherwise repeat
    // it every cycle.
    if (!Contains(reportedEvents_, e.operation)) {
        reportedEvents_.push_back(e.operation);
        log::Error("animation event " + e.operation + ": no component on " + gameObject().Path() +
                   " or its parents has that operation");
    }
}

void Animator::WriteSprite() {
    if (state_ < 0 || !ready_) return;
    const AnimState& s = ready_->states[static_cast<size_t>(state_)];
    // A state without sprites leaves the renderer showing what it had.
    if (s.frames.empty()) return;
    SpriteRenderer* r = nullptr;
    if (target.Object().Empty()) {
        // Only a renderer that was found is remembered, so one added to the object later is still
        // picked up.
        if (!own_.r) own_.r = gameObject().GetComponent<SpriteRenderer>();
        r = own_.r;
    } else {
        r = target.Get();
    }
    if (!r) return;
    // Most ticks show the frame already there: comparing first spares the reference counts of a
    // sprite shared by every animator in the state, and a store into the renderer.
    const Asset<Sprite>& frame = s.frames[static_cast<size_t>(frame_) % s.frames.size()];
    if (r->sprite != frame) r->sprite = frame;
}

void RegisterAnimationTypes(TypeRegistry& types) { types.Add<Animator>("Animator"); }

} // namespace ew
