// I/O ports and segment:offset memory as the system touches them. These
// are the processor's own instructions, not services: they deliver no timer
// ticks, so a tick can never fall between a DAC index and its data.
#include <algorithm>

#include "platform/dos.h"
#include "platform/font8x8.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kRomSegment = 0xF000;
constexpr uint32_t kRomFontOffset = 0xFA6E;   // 8 bytes a character

bool vga_port(uint16_t port) { return port >= 0x3C0 && port <= 0x3DF; }

}  // namespace

void outportb(uint16_t port, uint8_t value) {
    pc::Machine& m = pc::machine();
    if (vga_port(port)) m.vga().out(port, value);
}

uint8_t inportb(uint16_t port) {
    pc::Machine& m = pc::machine();
    return vga_port(port) ? m.vga().in(port) : 0xFF;
}

void outport(uint16_t port, uint16_t value) {
    outportb(port, static_cast<uint8_t>(value & 0xFF));
    outportb(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
    pc::Machine& m = pc::machine();
    if (segment == kVideoSegment) m.vga().window_write(offset, value);
}

uint8_t peekb(uint16_t segment, uint16_t offset) {
    pc::Machine& m = pc::machine();
    if (segment == kVideoSegment) return m.vga().window_read(offset);
    if (segment == kRomSegment) {
        // FA6Eh + 8 c in 16-bit arithmetic: the characters past 178 wrap
        // to the start of the segment.
        const uint32_t i = (offset - kRomFontOffset) & 0xFFFFu;
        if (i < 256 * 8) return pc::kFont8x8[i / 8][i % 8];
    }
    return 0;
}

void video_write_block(uint16_t offset, const void* src, size_t count) {
    pc::Machine& m = pc::machine();
    m.vga().window_write_block(offset, static_cast<const uint8_t*>(src), count);
}

void video_write_planes(uint16_t offset, const uint8_t* const planes[4], size_t count) {
    pc::machine().vga().window_write_planes(offset, planes, count);
}

void video_read_block(uint16_t offset, void* dst, size_t count) {
    pc::Machine& m = pc::machine();
    if (dst == nullptr) return;
    auto* out = static_cast<uint8_t*>(dst);
    // Past the 64 KB window nothing is read; the rest of dst stays as it was.
    const size_t n = std::min<size_t>(count, 0x10000u - offset);
    for (size_t i = 0; i < n; ++i) out[i] = m.vga().window_read(static_cast<uint32_t>(offset + i));
}
