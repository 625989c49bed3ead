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

namespace prueba {

enum class Modo { Texto, C16, C256 };

inline pc::Config config(const std::string& guion = "") {
    pc::Config cfg;
    cfg.display = pc::DisplayKind::Headless;
    cfg.input_text = guion;
    cfg.stdin_keys = false;
    cfg.throw_on_exhausted = true;
    cfg.clock_start_s = 12 * 3600;
    return cfg;
}

// Starts the machine and, unless Texto, the graphics mode as the programs do.
inline pc::Machine& arranca(Modo modo, const std::string& guion = "", pc::Config cfg = config()) {
    cfg.input_text = guion;
    pc::Machine& m = pc::reset_machine(cfg);
    TIPOVGA = 0;
    COLORES = 0;
    if (modo == Modo::C16) {
        initVGA();
        COLORES = 16;
    } else if (modo == Modo::C256) {
        initSVGA256();
        TIPOVGA = 1;
        COLORES = 256;
    }
    return m;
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
