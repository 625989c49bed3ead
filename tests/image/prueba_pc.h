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
#include "screen/disco.h"
#include "support/maquina.h"

namespace prueba {

using maquina_test::Modo;

// Keys come only from the script, never from the terminal running the tests.
inline pc::Config config(const std::string& guion = "") {
    pc::Config cfg = maquina_test::config(guion);
    cfg.stdin_keys = false;
    return cfg;
}

// Starts the machine and, unless Texto, the graphics mode as the programs do.
inline pc::Machine& arranca(Modo modo, const std::string& guion = "", pc::Config cfg = config()) {
    cfg.input_text = guion;
    return maquina_test::arranca(modo, cfg);
}

inline pc::Vga& vga() { return pc::machine().vga(); }

// A scratch folder that is the current directory while the object lives.
class Carpeta {
public:
    Carpeta() {
        char plantilla[] = "/tmp/pic_images_XXXXXX";
        dir_ = mkdtemp(plantilla);
        antes_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~Carpeta() {
        std::error_code ec;
        std::filesystem::current_path(antes_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;

    std::string ruta(const std::string& nombre) const { return (dir_ / nombre).string(); }

private:
    std::filesystem::path dir_, antes_;
};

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
