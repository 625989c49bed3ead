// The TGA header test and reader on arbitrary bytes. Built with libFuzzer
// (fuzz_tga) or, with PIC_FUZZ_MAIN, as a program that replays the files
// named on its command line (fuzz_tga_replay).
//
// Besides the sanitizers, it checks what callers rely on: the TGA comment
// fits the 40-character comment field, and a file the reader refuses (any
// answer but Leida) leaves buffer and palette exactly as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/leerform.h"
#include "platform/machine.h"
#include "tests/support/maquina.h"

namespace {

const std::string& fichero() {
    static const maquina_test::Carpeta carpeta("fuzz_tga", false);
    static const std::string ruta = carpeta.ruta("f.tga");
    return ruta;
}

void maquina() {
    static bool lista = false;
    if (lista) return;
    pc::reset_machine(maquina_test::config());
    lista = true;
}

[[noreturn]] void falla(const char* que) {
    std::fprintf(stderr, "fuzz_tga: %s\n", que);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    maquina();
    FILE* f = std::fopen(fichero().c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    char comentario[64];
    std::memset(comentario, 0x7F, sizeof comentario);
    es_TGA(fichero().c_str(), comentario);
    if (std::memchr(comentario, '\0', 40) == nullptr) falla("comment does not fit 40 characters");

    std::vector<uint8_t> buffer(64000, 0xA5);
    std::vector<DACcolor> paleta(256, DACcolor{0x2A, 0x15, 0x3F});
    const bool legible = tga_legible(fichero().c_str());
    const Lectura leida = leerTGA(fichero().c_str(), buffer.data(), paleta.data());
    if (leida == Lectura::Leida && !legible) falla("read a file whose header it refuses");
    if (leida != Lectura::Leida) {
        for (uint8_t v : buffer)
            if (v != 0xA5) falla("refused file changed the buffer");
        for (const DACcolor& c : paleta)
            if (c.R != 0x2A || c.G != 0x15 || c.B != 0x3F) falla("refused file changed the palette");
    }
    for (const DACcolor& c : paleta)
        if (c.R > 63 || c.G > 63 || c.B > 63) falla("palette entry beyond 6 bits");
    leerTGA(fichero().c_str(), nullptr, paleta.data());
    return 0;
}

#ifdef PIC_FUZZ_MAIN
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        FILE* f = std::fopen(argv[i], "rb");
        if (f == nullptr) {
            std::fprintf(stderr, "fuzz_tga: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> bytes;
        uint8_t trozo[4096];
        size_t n;
        while ((n = std::fread(trozo, 1, sizeof trozo, f)) > 0) bytes.insert(bytes.end(), trozo, trozo + n);
        std::fclose(f);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        std::printf("%s: ok\n", argv[i]);
    }
    return 0;
}
#endif
