#pragma once
// std::pmr's pool of memory and the map that draws on it. Some standard libraries of clang 14 (the
// one emscripten's browser build uses) have only the pre-standard <experimental/memory_resource>,
// without the pools; there the names are brought into std::pmr and the pool is a small one of its
// own that behaves the same for the engine: freed blocks are kept for reuse, and all go back to the
// heap when the pool goes.

#if __has_include(<memory_resource>)
#include <memory_resource>
#else
#include <experimental/memory_resource>
#include <experimental/unordered_map>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>

namespace std::pmr {
using std::experimental::pmr::memory_resource;
using std::experimental::pmr::new_delete_resource;
using std::experimental::pmr::polymorphic_allocator;
template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
using unordered_map = std::experimental::pmr::unordered_map<K, V, Hash, Equal>;

/// Blocks by size, rounded up to a power of two (and to the alignment asked for, up to a cache line);
/// a freed block waits in its size's list for the next request of that size. Whatever draws on the
/// pool must go before it (as a member declared after).
class unsynchronized_pool_resource final : public memory_resource {
public:
    unsynchronized_pool_resource() = default;
    unsynchronized_pool_resource(const unsynchronized_pool_resource&) = delete;
    unsynchronized_pool_resource& operator=(const unsynchronized_pool_resource&) = delete;
    ~unsynchronized_pool_resource() override { release(); }

    /// Gives every waiting block back to the heap.
    void release() noexcept {
        for (std::size_t c = 0; c < kClasses; ++c)
            while (Free* f = free_[c]) {
                free_[c] = f->next;
                ::operator delete(f, AlignOf(c));
            }
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t kClasses = sizeof(std::size_t) * 8;
    static constexpr std::size_t kMaxAlign = 64;
    static std::size_t Class(std::size_t bytes) {
        std::size_t c = 4; // 16 bytes at the least
        while ((std::size_t(1) << c) < bytes) ++c;
        return c;
    }
    // A block of 2^c bytes is aligned to 2^c, up to kMaxAlign: enough for every request of its class.
    static std::align_val_t AlignOf(std::size_t c) {
        return std::align_val_t(std::min(std::size_t(1) << c, kMaxAlign));
    }
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (alignment > kMaxAlign) throw std::bad_alloc();
        std::size_t c = Class(std::max(bytes, alignment));
        if (Free* f = free_[c]) {
            free_[c] = f->next;
            return f;
        }
        return ::operator new(std::size_t(1) << c, AlignOf(c));
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        std::size_t c = Class(std::max(bytes, alignment));
        free_[c] = new (p) Free{free_[c]};
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    Free* free_[kClasses] = {};
};
} // namespace std::pmr
#endif
