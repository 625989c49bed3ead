// Reading the four bit planes of the 16-colour mode eight pixels at a time.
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

// The colour numbers of eight pixels, pixel k in byte k (leftmost first).
inline uint64_t planar_pixels8(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    return kPlaneSpread.v[p0] | (kPlaneSpread.v[p1] << 1) | (kPlaneSpread.v[p2] << 2) | (kPlaneSpread.v[p3] << 3);
}

}  // namespace pc
