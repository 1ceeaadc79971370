#pragma once
// Hand-assembled MS-NRBF bytes for tests: what another writer would put in a stream, built without
// our writer so the reader is checked against the format rather than against itself.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace test {

struct StreamBytes {
    std::vector<uint8_t> b;

    StreamBytes& U8(std::initializer_list<int> v) {
        for (int x : v) b.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    StreamBytes& I32(std::initializer_list<int32_t> v) {
        for (int32_t x : v)
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
        return *this;
    }
    /// LengthPrefixedString.
    StreamBytes& Str(std::string_view s) {
        size_t n = s.size();
        do {
            uint8_t g = n & 0x7F;
            n >>= 7;
            b.push_back(n ? g | 0x80 : g);
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    /// SerializedStreamHeader with `root` as the root id.
    StreamBytes& Header(int32_t root) { return U8({0}).I32({root, -1, 1, 0}); }
    StreamBytes& Library(int32_t id, std::string_view name) { return U8({12}).I32({id}).Str(name); }
    StreamBytes& Ref(int32_t id) { return U8({9}).I32({id}); }
    StreamBytes& Bools(int32_t id, std::initializer_list<int> v) {
        U8({15}).I32({id, static_cast<int32_t>(v.size())}).U8({1});
        return U8(v);
    }
    StreamBytes& Ints(int32_t id, std::initializer_list<int32_t> v) {
        U8({15}).I32({id, static_cast<int32_t>(v.size())}).U8({8});
        return I32(v);
    }
    StreamBytes& End() { return U8({11}); }
};

} // namespace test
