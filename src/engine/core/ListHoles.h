#pragma once
// Lists whose entries leave a hole (null) at their place, so that one leaves without a search of the
// list; each entry keeps its place, and the holes are closed now and then in one pass.

#include <cstdint>
#include <vector>

namespace ew {

/// Closes the holes of `list`, keeping its order, and tells each entry its new place.
template <class T>
void CloseListHoles(std::vector<T*>& list, uint32_t T::*place) {
    size_t kept = 0;
    for (T* x : list) {
        if (!x) continue;
        x->*place = static_cast<uint32_t>(kept);
        list[kept++] = x;
    }
    list.resize(kept);
}

} // namespace ew
