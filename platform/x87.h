// The 8087's extended precision where a drawn pixel depends on its last
// bit. On x86 hosts long double is that format and x87() does nothing;
// where long double is wider (WebAssembly's binary128) x87() rounds a
// result to the 64-bit significand, to nearest, ties to even, as the
// coprocessor rounded each operation. Operations whose exact result fits
// the wider format (products of small integers and extended values, sums
// of values of like size) then give the coprocessor's result bit for bit.
#pragma once

#include <cfloat>
#include <cstdint>

namespace pc {

#if LDBL_MANT_DIG == 64
constexpr long double x87(long double v) { return v; }
#else
static_assert(LDBL_MANT_DIG == 113 && sizeof(long double) == 16, "long double is binary128 here");
constexpr long double x87(long double v) {
    auto b = __builtin_bit_cast(unsigned __int128, v);
    const unsigned exponent = static_cast<unsigned>(b >> 112) & 0x7FFF;
    if (exponent == 0 || exponent == 0x7FFF) return v;   // zero, tiny, infinite or not a number: as they are
    constexpr int kDropped = 112 - 63;
    constexpr unsigned __int128 kMask = (static_cast<unsigned __int128>(1) << kDropped) - 1;
    constexpr unsigned __int128 kHalf = static_cast<unsigned __int128>(1) << (kDropped - 1);
    const unsigned __int128 low = b & kMask;
    b &= ~kMask;
    // A carry out of the significand moves into the exponent, as it should.
    if (low > kHalf || (low == kHalf && ((b >> kDropped) & 1) != 0)) b += kMask + 1;
    return __builtin_bit_cast(long double, b);
}
#endif

}  // namespace pc
