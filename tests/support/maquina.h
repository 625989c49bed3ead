// The headless machine of the in-process tests and what a run asks of it
// (the options of the one start, see arranque.h), a scratch folder, a disk
// that fills up. The emulated PC only: the platform's own tests use it
// without the system.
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

#include "platform/machine.h"

struct Mesa;

namespace prueba {

// Texto: the machine stays in text mode.
enum class Modo { C16, C256, Texto };

inline std::string nombre(Modo m) {
    switch (m) {
        case Modo::C16: return "16";
        case Modo::C256: return "256";
        default: return "texto";
    }
}

// What a test starts: the machine, then what the programs set up on it.
// Designated initialisers name only what differs:
//   arranca({.modo = Modo::C16, .guion = "key x\n", .grises = true});
struct Arranque {
    Modo modo = Modo::Texto;
    // The only input (never the terminal running the tests); running out
    // of it throws pc::InputExhausted, a caption it cannot click on
    // pc::ScriptFailed.
    std::string guion;
    std::string unidades;     // "C:=/dir;D:=..."; empty: the machine's default
    unsigned long heap = 0;   // far-heap bytes; 0: the machine's default
    bool vesa = true;
    bool raton = true;         // a mouse driver
    long hora_s = 12 * 3600;   // time of day at start: output never depends on the host's
    // The stock palettes kept and the grey one shown, as the programs
    // start graphics.
    bool grises = false;
    // In 256 colours, interface colours above 15 and slightly tinted, so
    // that a colour cut to four bits anywhere shows.
    bool colores_marcados = false;
    bool puntero = false;   // the mouse driver reset and its pointer shown
    // The workbench started on it (the pointer shown, the grey palette
    // faded in, the background and two empty slots), then the files named
    // loaded into its slots as from the command line. Its data files must
    // be in the current folder (copia_datos).
    Mesa* mesa = nullptr;
    const char* superior = nullptr;
    const char* inferior = nullptr;
};

// Graphics as the programs start them, the grey palette shown.
inline Arranque en_grises(Modo modo, const std::string& guion = "") {
    return {.modo = modo, .guion = guion, .grises = true};
}
// The screen as the dialogs' tests want it: the pointer shown, the
// interface colours marked.
inline Arranque en_dialogo(Modo modo, const std::string& guion = "") {
    return {.modo = modo, .guion = guion, .colores_marcados = true, .puntero = true};
}

inline pc::Config config(const Arranque& a = {}) {
    pc::Config cfg;
    cfg.display = pc::DisplayKind::Headless;
    cfg.input_text = a.guion;
    cfg.stdin_keys = false;
    cfg.throw_on_exhausted = true;
    cfg.clock_start_s = a.hora_s;
    if (!a.unidades.empty()) cfg.drives = a.unidades;
    if (a.heap != 0) cfg.heap_bytes = a.heap;
    cfg.vesa = a.vesa;
    cfg.mouse = a.raton;
    return cfg;
}

// The machine alone, as `a` asks (the mode and the rest are arranca's).
inline pc::Machine& maquina(const Arranque& a = {}) { return pc::reset_machine(config(a)); }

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
    // The folder as the whole C: drive, for Arranque::unidades: DOS names
    // stay short and never change with what other runs leave beside it.
    std::string unidad() const { return "C:=" + dir_.string(); }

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

}  // namespace prueba
