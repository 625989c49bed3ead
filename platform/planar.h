// The four bit planes of the 16-colour mode and the pixel bytes they stand
// for, eight pixels at a time.
#pragma once

#include <cstdint>

namespace pc {

// Spreads the 8 bits of a plane byte over 8 bytes, leftmost pixel (bit 7)
// in the lowest byte, so that four planes combine eight pixels at once.
struct PlaneSpread {
    uint64_t v[256];
    constexpr PlaneSpread() : v() {
        for (int b = 0; b < 256; ++b) {
            uint64_t s = 0;
            for (int k = 0; k < 8; ++k)
                if (b & (0x80 >> k)) s |= uint64_t{1} << (8 * k);
            v[b] = s;
        }
    }
};
inline constexpr PlaneSpread kPlaneSpread{};

// Bit 0 of each of eight pixel bytes.
inline constexpr uint64_t kPlaneBit0 = 0x0101010101010101ull;

// Plane p's byte of eight pixel bytes (pixel k in byte k): bit p of pixel k
// becomes bit 7 - k.
inline uint8_t plane_byte(const uint8_t* pixels8, int p) {
    uint64_t px;
    __builtin_memcpy(&px, pixels8, 8);
    // Each byte's bit lands in its own place of the top byte, no carries.
    return static_cast<uint8_t>((((px >> p) & kPlaneBit0) * 0x8040201008040201ull) >> 56);
}

}  // namespace pc
