#pragma once
// Timed routines: C++20 coroutines that wait in scaled game time.
//
//   Routine Character::DamageEffect() {
//       renderer->color = kRed;
//       co_await WaitSeconds{0.05f};
//       renderer->color = kWhite;
//   }
//   world().StartRoutine(*this, DamageEffect());
//
// A routine runs at once up to its first wait, and resumes in the routines phase of the first frame
// whose game time has reached the end of the wait. It ends with its owner object's destruction.

#include "engine/core/Coroutine.h"
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

namespace ew {

class Component;

/// Memory for a routine's frame: from the scene of `owner` (a component on an object), or the heap.
void* AllocateRoutineFrame(std::size_t size, const Component* owner);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

class Routine {
public:
    struct promise_type {
        float wait = 0; // seconds asked for by the latest co_await
        // A component's routine (a member of it, or a routine whose first argument is one) keeps its
        // frame in the component's scene: hits start routines all the time, and a warm scene then
        // allocates nothing.
        template <class C, class... Args>
        requires std::is_base_of_v<Component, C>
        static void* operator new(std::size_t size, C& owner, Args&...) {
            return AllocateRoutineFrame(size, &owner);
        }
        static void* operator new(std::size_t size) { return AllocateRoutineFrame(size, nullptr); }
        static void operator delete(void* p, std::size_t size) noexcept { FreeRoutineFrame(p, size); }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Done() const { return !h_ || h_.done(); }
    float Wait() const { return h_ ? h_.promise().wait : 0; }
    void Resume() {
        if (!Done()) h_.resume();
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Suspends the routine for `seconds` of scaled game time (at least until the next frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
    void await_resume() const noexcept {}
};

} // namespace ew
