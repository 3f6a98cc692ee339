// Bit-for-bit equality of plain values (vectors, rotations): a cache keyed by such a value
// stays exact where == would take -0 for 0 and never match a NaN.
#pragma once

#include <cstring>
#include <type_traits>

namespace engine {

template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
