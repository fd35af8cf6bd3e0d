// What the C++ library of Debian's Emscripten (libc++ 13) lacks of C++20 and the core uses:
// supplied from the compiler's builtins. Every file of the browser build includes it first.
#pragma once

#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}
#endif
