// A fresh headless machine in one of the two display modes, temporary files
// and direct looks at the emulated screen, for the picture and palette tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "support/maquina.h"

namespace prueba {

using maquina_test::Modo;

using maquina_test::config;

// Starts the machine and, unless Texto, the graphics mode as the programs do.
inline pc::Machine& arranca(Modo modo, const std::string& guion = "", pc::Config cfg = config()) {
    cfg.input_text = guion;
    return maquina_test::arranca(modo, cfg);
}

inline pc::Vga& vga() { return pc::machine().vga(); }

using maquina_test::Carpeta;

inline void escribe(const std::string& ruta, const std::vector<uint8_t>& bytes) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> lee(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A picture whose every pixel tells where it is.
inline std::vector<uint8_t> patron(int semilla = 0) {
    std::vector<uint8_t> b(64000);
    for (int i = 0; i < 64000; ++i) b[i] = static_cast<uint8_t>((i / 320) * 7 + (i % 320) * 3 + semilla);
    return b;
}

}  // namespace prueba
