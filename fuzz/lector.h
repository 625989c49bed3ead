// What every reader's fuzz target shares: the bytes written to a file, a
// headless machine, and the checks callers rely on: a refused file leaves
// buffer and palette exactly as they were, a loaded one sets only 6-bit
// palette entries. Built with libFuzzer or, with PIC_FUZZ_MAIN, as a
// program that replays the files named on its command line.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/leerform.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"

namespace fuzz {

inline const std::string& fichero() {
    static const prueba::Carpeta carpeta("fuzz_lector", false);
    static const std::string ruta = carpeta.ruta("f");
    return ruta;
}

[[noreturn]] inline void falla(const char* que) {
    std::fprintf(stderr, "fuzz: %s\n", que);
    std::abort();
}

// Writes the bytes to the file the reader will read.
inline void prepara(const uint8_t* data, size_t size) {
    static bool lista = false;
    if (!lista) {
        prueba::arranca();
        lista = true;
    }
    FILE* f = std::fopen(fichero().c_str(), "wb");
    if (f == nullptr) falla("cannot write the input file");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Runs `leer` over the file; returns what it said.
inline Lectura comprueba(Lectura (*leer)(const char*, uint8_t*, DACcolor*)) {
    std::vector<uint8_t> buffer(64000, 0xA5);
    std::vector<DACcolor> paleta(256, DACcolor{0x2A, 0x15, 0x3F});
    const Lectura r = leer(fichero().c_str(), buffer.data(), paleta.data());
    if (r != Lectura::Leida) {
        for (uint8_t v : buffer)
            if (v != 0xA5) falla("refused file changed the buffer");
        for (const DACcolor& c : paleta)
            if (c.R != 0x2A || c.G != 0x15 || c.B != 0x3F) falla("refused file changed the palette");
    }
    for (const DACcolor& c : paleta)
        if (c.R > 63 || c.G > 63 || c.B > 63) falla("palette entry beyond 6 bits");
    return r;
}

inline int replay(int argc, char** argv, int (*uno)(const uint8_t*, size_t)) {
    for (int i = 1; i < argc; ++i) {
        FILE* f = std::fopen(argv[i], "rb");
        if (f == nullptr) {
            std::fprintf(stderr, "fuzz: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> bytes;
        uint8_t trozo[4096];
        size_t n;
        while ((n = std::fread(trozo, 1, sizeof trozo, f)) > 0) bytes.insert(bytes.end(), trozo, trozo + n);
        std::fclose(f);
        uno(bytes.data(), bytes.size());
        std::printf("%s: ok\n", argv[i]);
    }
    return 0;
}

}  // namespace fuzz

#ifdef PIC_FUZZ_MAIN
#define PIC_FUZZ_REPLAY                                                                     \
    int main(int argc, char** argv) { return fuzz::replay(argc, argv, LLVMFuzzerTestOneInput); }
#else
#define PIC_FUZZ_REPLAY
#endif
