// std::bit_cast, or the same through memcpy where the standard library does
// not have it yet (the web build's library).
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace zub {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
To bit_cast(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
#endif

}  // namespace zub
