// A fresh headless machine for in-process tests, optionally in one of the
// two 640 x 480 graphics modes, started as the programs start them; a
// scratch folder; a disk that fills up.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "input/reloj.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/machine.h"
#include "screen/graficos.h"

namespace maquina_test {

// Texto: the machine stays in text mode.
enum class Modo { C16, C256, Texto };

inline const char* nombre(Modo m) {
    switch (m) {
        case Modo::C16: return "16";
        case Modo::C256: return "256";
        default: return "texto";
    }
}

// Headless, driven by `guion` only (never by the terminal running the
// tests), failing loudly when the script runs out, the clock at noon so
// that time-stamped output does not depend on the host.
inline pc::Config config(const std::string& guion = "") {
    pc::Config cfg;
    cfg.display = pc::DisplayKind::Headless;
    cfg.input_text = guion;
    cfg.stdin_keys = false;
    cfg.throw_on_exhausted = true;
    cfg.clock_start_s = 12 * 3600;
    return cfg;
}

// Resets the machine with `cfg` and, unless Texto, starts the mode and sets
// TIPOVGA and COLORES to match.
inline pc::Machine& arranca(Modo modo, const pc::Config& cfg) {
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

// Starts graphics as the programs do (mode, stock palettes, the grey
// palette shown, the clock flag down), driven by `guion`.
inline void arranca_en_grises(Modo modo, const std::string& guion = "") {
    arranca(modo, config(guion));
    reloj = 0;
    guardarPaletas();
    Grises();
    putpaleta(paletaactiva);
}

// A scratch folder that is the current directory while the object lives,
// removed with everything in it afterwards, also when the process ends
// inside its scope (a death test's child exits there).
class Carpeta {
public:
    // entrar false: the current directory stays where it is.
    explicit Carpeta(const char* prefijo = "pic_test", bool entrar = true) {
        std::string plantilla = (std::filesystem::temp_directory_path() / (std::string(prefijo) + "-XXXXXX")).string();
        if (::mkdtemp(plantilla.data()) == nullptr) std::abort();
        dir_ = plantilla;
        antes_ = std::filesystem::current_path();
        if (entrar) std::filesystem::current_path(dir_);
        entrar_ = entrar;
        static const bool enganchada = std::atexit(&borra_vivas) == 0;
        (void)enganchada;
        vivas().emplace_back(dir_, ::getpid());
    }
    ~Carpeta() {
        std::error_code ec;
        if (entrar_) std::filesystem::current_path(antes_, ec);
        borra(dir_);
        auto& v = vivas();
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->first == dir_) {
                v.erase(it);
                break;
            }
    }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;

    const std::filesystem::path& ruta() const { return dir_; }
    std::string ruta(const std::string& nombre) const { return (dir_ / nombre).string(); }

private:
    // Folders a test made read-only are opened up first.
    static void borra(const std::filesystem::path& dir) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // The folders of this process and its forked children still in use.
    static std::vector<std::pair<std::filesystem::path, pid_t>>& vivas() {
        // Never destroyed: the exit hook still reads it.
        static auto* v = new std::vector<std::pair<std::filesystem::path, pid_t>>();
        return *v;
    }
    static void borra_vivas() {
        for (const auto& [dir, pid] : vivas())
            if (pid == ::getpid()) borra(dir);
    }

    std::filesystem::path dir_, antes_;
    bool entrar_ = true;
};

// Files may grow to `bytes` while it lives (a disk that fills up); the
// write past it fails instead of raising a signal.
class Limite {
public:
    explicit Limite(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~Limite() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        signal(SIGXFSZ, SIG_DFL);
    }
    Limite(const Limite&) = delete;
    Limite& operator=(const Limite&) = delete;

private:
    rlimit antes_{};
};

}  // namespace maquina_test
