#pragma once
// Asking the processor for memory ahead of reading it, for the engine's own loops over objects and
// components scattered on the heap (ticks, physics, drawing). Nothing is read here, so an address
// whose memory has gone is harmless. Components and game code never see this.

#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>

namespace ew {

/// Every cache line that the `bytes` bytes at `p` lie on.
inline void PrefetchBytes(const void* p, std::size_t bytes) {
    constexpr std::uintptr_t kLine = kCacheLine;
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(p);
    for (std::uintptr_t a = from & ~(kLine - 1); a < from + bytes; a += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(a));
}

/// The whole of `*p`.
template <class T>
void PrefetchWhole(const T* p) {
    PrefetchBytes(p, sizeof(T));
}

/// An object's transform and links: the first cache line of the object (see its layout).
inline void PrefetchPose(const GameObject* obj) { __builtin_prefetch(obj); }

/// An object's lists of components and children and its active flags: the second line.
inline void PrefetchLists(const GameObject* obj) { __builtin_prefetch(&obj->Components()); }

} // namespace ew
