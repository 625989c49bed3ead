// What every fuzz target shares: a folder of its own that is the current
// one, a headless machine (text mode or one of the two graphics modes),
// files written with the input's bytes, a failure that stops the fuzzer,
// and, with PIC_FUZZ_MAIN, a main that replays the files named on its
// command line (every test run replays the corpora). Being in a folder of
// its own, a libFuzzer target wants its corpus and artifact paths whole.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/reloj.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/machine.h"
#include "screen/graficos.h"
#include "tests/support/arranque.h"

// A harness's own loops over whole pictures teach the fuzzer nothing, and
// their coverage calls would cost most of an execution (inlined, they
// would be instrumented as their caller is).
#if defined(__clang__)
#define FUZZ_SIN_COBERTURA __attribute__((no_sanitize("coverage"), noinline))
#else
#define FUZZ_SIN_COBERTURA
#endif

namespace fuzz {

inline const prueba::Carpeta& carpeta() {
    static const prueba::Carpeta c("fuzz", true);
    return c;
}

[[noreturn]] inline void falla(const char* que) {
    std::fprintf(stderr, "fuzz: %s\n", que);
    std::abort();
}

// A headless machine in `modo`, the grey palette shown. Made once: a
// change of mode only sets the other mode, as the programs do.
inline void maquina(prueba::Modo modo) {
    static bool hecha = false;
    static prueba::Modo actual = prueba::Modo::Texto;
    carpeta();
    if (hecha && actual == modo) return;
    if (!hecha) {
        // Input that never runs out: a hundred days of waiting (virtual time).
        std::string guion;
        for (int i = 0; i < 100; ++i) guion += "wait 86400000\n";
        prueba::arranca({.guion = guion});
        hecha = true;
    }
    actual = modo;
    if (modo == prueba::Modo::Texto) return;
    TIPOVGA = modo == prueba::Modo::C256 ? 1 : 0;
    COLORES = modo == prueba::Modo::C256 ? 256 : 16;
    if (modo == prueba::Modo::C256) initSVGA256();
    else initVGA();
    reloj = 0;
    guardarPaletas();
    Grises();
    putpaleta(paletaactiva);
}

// `nombre` in the folder holding `size` bytes of `data`. Each write gets a
// modification time of its own, so that nothing that keeps a file while
// its stamp stays the same takes it for the last one.
inline std::string escribe(const char* nombre, const uint8_t* data, size_t size) {
    const std::string ruta = carpeta().ruta(nombre);
    FILE* f = std::fopen(ruta.c_str(), "wb");
    if (f == nullptr) falla("cannot write the input file");
    if (size > 0 && std::fwrite(data, 1, size, f) != size) falla("cannot write the input file");
    std::fclose(f);
    static long vez = 0;
    std::error_code ec;
    std::filesystem::last_write_time(ruta, std::filesystem::file_time_type(std::chrono::seconds(++vez)), ec);
    return ruta;
}

// `largo` bytes of `data` repeated (zeros when it is empty).
FUZZ_SIN_COBERTURA inline std::vector<uint8_t> repite(const uint8_t* data, size_t size, size_t largo) {
    std::vector<uint8_t> v(largo, 0);
    for (size_t i = 0; size > 0 && i < largo; i += size) std::memcpy(v.data() + i, data, std::min(size, largo - i));
    return v;
}

// Whether every byte of `v` is below `limite`.
FUZZ_SIN_COBERTURA inline bool bajo(const std::vector<uint8_t>& v, int limite) {
    bool si = true;
    for (uint8_t b : v) si &= b < limite;
    return si;
}

// Every file is read before the first input runs: the target moves into
// its own folder, where relative names no longer lead.
inline int replay(int argc, char** argv, int (*uno)(const uint8_t*, size_t)) {
    std::vector<std::vector<uint8_t>> entradas;
    for (int i = 1; i < argc; ++i) {
        FILE* f = std::fopen(argv[i], "rb");
        if (f == nullptr) {
            std::fprintf(stderr, "fuzz: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t>& bytes = entradas.emplace_back();
        uint8_t trozo[4096];
        size_t n;
        while ((n = std::fread(trozo, 1, sizeof trozo, f)) > 0) bytes.insert(bytes.end(), trozo, trozo + n);
        std::fclose(f);
    }
    for (int i = 1; i < argc; ++i) {
        uno(entradas[static_cast<size_t>(i - 1)].data(), entradas[static_cast<size_t>(i - 1)].size());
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
