// Text drawn on the screen in the 8 x 8 font, found again from the pixels
// alone: what a script's click on a caption aims at.
#pragma once

#include <string>
#include <vector>

namespace pc {

class Vga;

struct TextBox {
    int x, y;    // top-left corner of its first character
    int width;   // 8 pixels a character; 8 high
};

// Every place `text` (UTF-8, as outtextxy takes it; spaces around it do not
// count) stands on the graphics screen in the 8 x 8 font at size 1, top to
// bottom: each pixel its characters set of one pixel value and every other
// pixel of their cells of another, with no character of that value in the
// cell right before or after it, so that a word inside a longer one is not
// found.
std::vector<TextBox> find_text(const Vga& vga, const std::string& text);

}  // namespace pc
