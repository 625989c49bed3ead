// The 8 x 8 character set of code page 437, one byte a row, top row first,
// bit 7 the leftmost pixel. Generated at build time from a console font.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {
extern const uint8_t kFont8x8[256][8];
}

namespace bgi {
// UTF-8 text as code page 437 codes, as the graphics library draws it: a
// character the set lacks becomes '?', a byte that is not UTF-8 is kept.
std::vector<uint8_t> to_cp437(const char* text);
}   // namespace bgi
