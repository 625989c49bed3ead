// Standard output on the text screen of a window.
#include "platform/text_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/vga.h"

namespace {

std::string row_text(const pc::Vga& vga, int row) {
    std::string s;
    for (int c = 0; c < pc::Vga::kTextCols; ++c) s.push_back(static_cast<char>(vga.text_char(c, row)));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(TextOutput, PrintfReachesTheScreenInCodePage437) {
    pc::Vga vga;
    vga.set_mode(pc::VideoMode::Text80x25);
    FILE* before = stdout;
    {
        pc::TextOutput out(vga);
        std::printf("Elegir la opci\xC3\xB3n (1-2): ");
        std::fflush(stdout);
        EXPECT_EQ(row_text(vga, 0), "Elegir la opci\xA2n (1-2):");
        // A character cut between two writes is put together.
        out.write("a\xC3", 2);
        out.write("\xA1", 1);
        EXPECT_EQ(vga.text_char(24, 0), 'a');
        EXPECT_EQ(vga.text_char(25, 0), 0xA0);
    }
    EXPECT_EQ(stdout, before) << "standard output is the old one again";
}

}  // namespace
