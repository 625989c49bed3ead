#include "platform/text_output.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstdio>

#include "platform/bgi_internal.h"
#include "platform/vga.h"

namespace pc {

namespace {

#ifndef __EMSCRIPTEN__
// Every byte to the real standard output first: scripts that read it see
// what they always saw.
ssize_t write_through(void* self, const char* buf, size_t n) {
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(STDOUT_FILENO, buf + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;   // nobody reads it: the screen still shows it
        done += static_cast<size_t>(w);
    }
    static_cast<TextOutput*>(self)->write(buf, n);
    return static_cast<ssize_t>(n);
}
#endif

// Length of the part of s that ends on a whole UTF-8 character.
size_t whole_characters(const std::string& s) {
    const size_t n = s.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(s[n - back]);
        if ((b & 0xC0) == 0x80) continue;   // a continuation byte: look further back
        const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return len > back ? n - back : n;
    }
    return n;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's standard output hands every byte back (web/pictool.js): the
// C library there has no stream of our own to put in stdout's place.
TextOutput* g_page_text = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void pic_console_byte(int c) {
    const char b = static_cast<char>(c);
    if (g_page_text != nullptr) g_page_text->write(&b, 1);
}

TextOutput::TextOutput(Vga& vga) : vga_(vga) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    g_page_text = this;
}

TextOutput::~TextOutput() { g_page_text = nullptr; }
#else
TextOutput::TextOutput(Vga& vga) : vga_(vga) {
    std::fflush(stdout);
    cookie_io_functions_t io{};
    io.write = &write_through;
    FILE* f = fopencookie(this, "w", io);
    if (f == nullptr) return;
    std::setvbuf(f, nullptr, _IONBF, 0);   // on the screen as soon as it is written
    original_ = stdout;
    stream_ = f;
    stdout = f;
}

TextOutput::~TextOutput() {
    if (stream_ == nullptr) return;
    std::fflush(stdout);
    if (stdout == stream_) stdout = static_cast<FILE*>(original_);
    std::fclose(static_cast<FILE*>(stream_));
}
#endif

void TextOutput::write(const char* bytes, size_t n) {
    pending_.append(bytes, n);
    const size_t whole = whole_characters(pending_);
    // Byte by byte through the character-set table: a NUL is a character
    // here, not the end of the text.
    size_t start = 0;
    for (size_t i = 0; i <= whole; ++i) {
        if (i < whole && pending_[i] != '\0') continue;
        const std::string part = pending_.substr(start, i - start);
        for (uint8_t c : bgi::to_cp437(part.c_str())) vga_.teletype(c);
        if (i < whole) vga_.teletype(0);
        start = i + 1;
    }
    pending_.erase(0, whole);
}

}  // namespace pc
