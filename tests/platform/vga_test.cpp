// The card as the system programs it: map mask, bank window, DAC ports.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "headless.h"
#include "platform/cpu.h"
#include "platform/font8x8.h"
#include "platform/vga.h"

using testing_pc::headless;
using testing_pc::video;

TEST(Planar, WritesLandOnlyInTheMaskedPlanes) {
    pc::Machine& m = headless();
    video(0x0012);
    outportb(0x3C4, 2);
    outportb(0x3C5, 0x05);   // planes 0 and 2
    pokeb(0xA000, 0, 0xFF);
    outportb(0x3C5, 0x08);   // plane 3, leftmost pixel only
    pokeb(0xA000, 1, 0x80);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(m.vga().get_pixel(x, 0), 5) << x;
    EXPECT_EQ(m.vga().get_pixel(8, 0), 8);
    EXPECT_EQ(m.vga().get_pixel(9, 0), 0);
    // Read map select picks the plane a CPU read sees.
    outportb(0x3CE, 4);
    outportb(0x3CF, 2);
    EXPECT_EQ(peekb(0xA000, 0), 0xFF);
    outportb(0x3CF, 1);
    EXPECT_EQ(peekb(0xA000, 0), 0x00);
}

TEST(Planar, BlockWriteHonoursTheMask) {
    pc::Machine& m = headless();
    video(0x0012);
    outportb(0x3C4, 2);
    outportb(0x3C5, 0x02);
    const uint8_t row[2] = {0xF0, 0x0F};
    video_write_block(80 * 10, row, 2);
    EXPECT_EQ(m.vga().get_pixel(0, 10), 2);
    EXPECT_EQ(m.vga().get_pixel(4, 10), 0);
    EXPECT_EQ(m.vga().get_pixel(12, 10), 2);
}

// Blocks of every length into every mask over a busy screen: the same pixel
// bytes with the vector path and with the plain one, each pixel's bit of a
// masked plane from its byte, the other planes kept.
TEST(Planar, BlockWritesWithAndWithoutVectors) {
    std::vector<uint8_t> datos(300);
    for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
    std::vector<uint8_t> pantallas[2];
    for (const bool plain : {false, true}) {
        pc::force_plain_code(plain);
        pc::Vga vga;
        vga.set_mode(pc::VideoMode::Planar640x480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) vga.put_pixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) & 15));
        uint32_t offset = 3;
        for (int mask = 0; mask < 16; ++mask)
            for (size_t n : {size_t{1}, size_t{3}, size_t{4}, size_t{7}, size_t{40}, size_t{299}}) {
                vga.out(0x3C4, 2);
                vga.out(0x3C5, static_cast<uint8_t>(mask));
                vga.window_write_block(offset, datos.data(), n);
                offset += 331;
            }
        pantallas[plain] = std::vector<uint8_t>(vga.linear(), vga.linear() + 640 * 480);
    }
    pc::force_plain_code(false);
    EXPECT_TRUE(pantallas[0] == pantallas[1]);
    // The plain code's rule, for one byte: mask 0101b, value 10000001b.
    pc::Vga vga;
    vga.set_mode(pc::VideoMode::Planar640x480);
    for (int x = 0; x < 8; ++x) vga.put_pixel(x, 0, 0x0F);
    vga.out(0x3C4, 2);
    vga.out(0x3C5, 0x05);
    const uint8_t b = 0x81;
    vga.window_write_block(0, &b, 1);
    EXPECT_EQ(vga.get_pixel(0, 0), 0x0F);
    EXPECT_EQ(vga.get_pixel(1, 0), 0x0A);
    EXPECT_EQ(vga.get_pixel(7, 0), 0x0F);
}

// Four planes written at one offset leave what four block writes, each
// with its plane alone in the mask, leave; with the vector path and
// without; lengths across the eight-at-a-time steps and past the window.
TEST(Planar, FourPlanesAtOnceAsFourBlockWrites) {
    std::vector<uint8_t> planos[4];
    for (int p = 0; p < 4; ++p) {
        planos[p].resize(300);
        for (size_t i = 0; i < 300; ++i) planos[p][i] = static_cast<uint8_t>(i * (29 + 10 * p) + (i >> (p + 1)));
    }
    const uint8_t* const filas[4] = {planos[0].data(), planos[1].data(), planos[2].data(), planos[3].data()};
    auto pantalla = [&](bool de_una, bool plain) {
        pc::force_plain_code(plain);
        pc::Vga vga;
        vga.set_mode(pc::VideoMode::Planar640x480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) vga.put_pixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) & 15));
        auto escribe = [&](uint32_t offset, uint8_t mask, size_t n) {
            vga.out(0x3C4, 2);
            if (de_una) {
                vga.out(0x3C5, mask);
                vga.window_write_planes(offset, filas, n);
                return;
            }
            for (int p = 0; p < 4; ++p) {
                vga.out(0x3C5, static_cast<uint8_t>(mask & (1 << p)));
                vga.window_write_block(offset, filas[p], n);
            }
        };
        uint32_t offset = 5;
        for (const uint8_t mask : {0x0F, 0x00, 0x06, 0x09, 0x0F})
            for (const size_t n : {size_t{1}, size_t{7}, size_t{8}, size_t{40}, size_t{299}}) {
                escribe(offset, mask, n);
                offset += 1237;
            }
        escribe(0xFFF0, 0x0F, 40);   // 16 fit
        return std::vector<uint8_t>(vga.linear(), vga.linear() + pc::Vga::kPixelBytes);
    };
    const std::vector<uint8_t> esperada = pantalla(false, true);
    EXPECT_TRUE(pantalla(true, false) == esperada);
    EXPECT_TRUE(pantalla(true, true) == esperada);
    pc::force_plain_code(false);
}

// The four 640-byte rows that contain a 64 KB bank boundary.
struct BankRow {
    int row, column;
};
class BankBoundary : public ::testing::TestWithParam<BankRow> {};

TEST_P(BankBoundary, WindowAddressesMeetAtTheBoundary) {
    const BankRow c = GetParam();
    pc::Machine& m = headless();
    ASSERT_EQ(video(0x4F02, 0x101).x.ax, 0x004F);
    const uint32_t a = static_cast<uint32_t>(c.row) * 640 + static_cast<uint32_t>(c.column);
    ASSERT_EQ(a % 65536, 0u) << "boundary column";
    const uint16_t bank = static_cast<uint16_t>(a / 65536);
    // Last byte of the previous bank, then the first of this one.
    EXPECT_EQ(video(0x4F05, 0x0000, static_cast<uint16_t>(bank - 1)).h.ah, 0);
    pokeb(0xA000, 0xFFFF, 11);
    EXPECT_EQ(video(0x4F05, 0x0000, bank).h.ah, 0);
    pokeb(0xA000, 0, 22);
    EXPECT_EQ(m.vga().get_pixel(c.column - 1, c.row), 11);
    EXPECT_EQ(m.vga().get_pixel(c.column, c.row), 22);
}

INSTANTIATE_TEST_SUITE_P(Rows, BankBoundary,
                         ::testing::Values(BankRow{102, 256}, BankRow{204, 512}, BankRow{307, 128}, BankRow{409, 384}));

TEST(Banked, SplitRowAtSixteenAndBlocksClippedAtTheWindow) {
    pc::Machine& m = headless();
    video(0x4F02, 0x101);
    std::vector<uint8_t> row(320);
    for (int i = 0; i < 320; ++i) row[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    // Row 102 at x = 16 starts at bank 0 offset 65296: 240 bytes, then 80.
    video(0x4F05, 0x0000, 0);
    video_write_block(65296, row.data(), 320);   // only 240 fit in the window
    EXPECT_EQ(m.vga().get_pixel(16, 102), 1);
    EXPECT_EQ(m.vga().get_pixel(255, 102), 240);
    EXPECT_EQ(m.vga().get_pixel(256, 102), 0) << "bytes past the window are dropped";
    video(0x4F05, 0x0000, 1);
    video_write_block(0, row.data() + 240, 80);
    EXPECT_EQ(m.vga().get_pixel(256, 102), 241);
    EXPECT_EQ(m.vga().get_pixel(335, 102), 64);   // 320 wraps to 64 in a byte
    uint8_t back[4] = {9, 9, 9, 9};
    video_read_block(0xFFFE, back, 4);
    EXPECT_EQ(back[2], 9) << "reads past the window leave the buffer alone";
}

TEST(Dac, WriteAndReadAutoIncrementAndWrap) {
    pc::Machine& m = headless();
    video(0x0013);
    outportb(0x3C8, 255);
    const uint8_t w[6] = {1, 2, 3, 63, 0x7F, 5};   // 0x7F keeps its low 6 bits
    for (uint8_t v : w) outportb(0x3C9, v);
    EXPECT_EQ(m.vga().dac(255).r, 1);
    EXPECT_EQ(m.vga().dac(255).b, 3);
    EXPECT_EQ(m.vga().dac(0).r, 63);
    EXPECT_EQ(m.vga().dac(0).g, 63);
    EXPECT_EQ(m.vga().dac(0).b, 5);
    outportb(0x3C7, 255);
    uint8_t r[6];
    for (uint8_t& v : r) v = inportb(0x3C9);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[2], 3);
    EXPECT_EQ(r[3], 63);
    EXPECT_EQ(r[4], 63);
    EXPECT_EQ(r[5], 5);
    // A new index restarts the triple.
    outportb(0x3C8, 7);
    outportb(0x3C9, 10);
    outportb(0x3C8, 8);
    outportb(0x3C9, 20);
    outportb(0x3C9, 21);
    outportb(0x3C9, 22);
    EXPECT_EQ(m.vga().dac(8).r, 20);
    EXPECT_NE(m.vga().dac(7).r, 10);
}

TEST(Ports, OthersIgnoredReadAllOnes) {
    headless();
    outportb(0x60, 1);
    EXPECT_EQ(inportb(0x60), 0xFF);
    EXPECT_EQ(inportb(0x378), 0xFF);
}

TEST(Memory, RomFontAndOtherSegments) {
    headless();
    // 16-bit offsets: characters past 178 wrap around the segment.
    for (int c : {0, 65, 178, 179, 255})
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(peekb(0xF000, static_cast<uint16_t>(0xFA6E + 8 * c + row)), pc::kFont8x8[c][row]) << c << " " << row;
    EXPECT_EQ(peekb(0xF000, 0xFA6D), 0);
    EXPECT_EQ(peekb(0xF000, 0x026E), 0);
    pokeb(0xF000, 0xFA6E + 8 * 65, 0x55);   // ROM: the write is lost
    EXPECT_EQ(peekb(0xF000, 0xFA6E + 8 * 65), pc::kFont8x8[65][0]);
    pokeb(0xB800, 0, 1);
    EXPECT_EQ(peekb(0xB800, 0), 0);
}

// The text screen the console writes in a window.
TEST(TextScreen, TeletypeWritesScrollsAndObeysControlCharacters) {
    pc::Vga vga;
    vga.set_mode(pc::VideoMode::Text80x25);
    EXPECT_FALSE(vga.text_written());
    auto put = [&](const std::string& s) {
        for (char c : s) vga.teletype(static_cast<uint8_t>(c));
    };
    auto line = [&](int row) {
        std::string s;
        for (int c = 0; c < pc::Vga::kTextCols; ++c) s.push_back(static_cast<char>(vga.text_char(c, row)));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    put("\nab\tc\rX\bY\a\n");
    EXPECT_TRUE(vga.text_written());
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(line(1), "Yb      c");   // tab to column 8; CR, then back over nothing
    EXPECT_EQ(vga.text_attribute(0, 1), pc::Vga::kTextAttribute);
    EXPECT_EQ((std::pair{vga.cursor_col(), vga.cursor_row()}), (std::pair{0, 2}));
    // A full line wraps; the bottom line scrolls everything up.
    put(std::string(80, '='));
    EXPECT_EQ(vga.cursor_row(), 3);
    for (int i = 0; i < 22; ++i) put("fila\n");
    EXPECT_EQ(line(0), "Yb      c") << "two lines scrolled away";
    EXPECT_EQ(line(23), "fila");
    EXPECT_EQ(line(24), "");
    EXPECT_EQ(vga.cursor_row(), 24);
    // Graphics modes ignore it; setting text mode clears the screen.
    vga.set_mode(pc::VideoMode::Planar640x480);
    put("zz");
    vga.set_mode(pc::VideoMode::Text80x25);
    EXPECT_EQ(line(0), "");
    EXPECT_FALSE(vga.text_written());
}
