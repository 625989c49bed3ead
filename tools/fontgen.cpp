// Placeholder until the font generator lands: blank glyphs.
#include <cstdio>
int main(int argc, char** argv) {
    if (argc < 5) return 1;
    FILE* f = std::fopen(argv[3], "w");
    if (!f) return 1;
    std::fprintf(f, "#include \"platform/font8x8.h\"\nnamespace pc { const uint8_t kFont8x8[256][8] = {}; }\n");
    std::fclose(f);
    f = std::fopen(argv[4], "w");
    if (!f) return 1;
    std::fprintf(f, "// stroke font placeholder\n");
    std::fclose(f);
    return 0;
}
