#pragma once
// C++20 coroutines' library names (std::coroutine_handle and the suspend types). Some standard
// libraries of clang 14 (the one emscripten's browser build uses) ship them only under their
// pre-standard header, <experimental/coroutine>; there they are brought into std, where the
// compiler, which then reads the pre-standard traits, finds them too.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The compiler warns at every coroutine that the pre-standard traits are going away; they are all
// this library has.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
