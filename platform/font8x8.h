// The 8 x 8 character set of code page 437, one byte a row, top row first,
// bit 7 the leftmost pixel. Generated at build time from a console font.
#pragma once

#include <cstdint>

namespace pc {
extern const uint8_t kFont8x8[256][8];
}
