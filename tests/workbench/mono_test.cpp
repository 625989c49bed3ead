// The workbench under random clicks, drags, keys and moves: it must not
// crash or hang, write nothing outside its folder, every window it closes
// must leave the screen it covered as it was, and after every operation the
// pointer must reach the whole screen and the pictures show their slots.
//
// PIC_MONKEY_EVENTS (default 3000) and PIC_MONKEY_SEED (default 1) set the
// run; scripts/monkey.sh runs 100 000 events under the sanitizers.
// PIC_MONKEY_SCRIPT=FILE keeps each run's events in FILE.<seed>.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "input/timer.h"
#include "platform/input.h"
#include "mesa_pc.h"
#include "ui/ventana.h"

using namespace mesa_test;
namespace fs = std::filesystem;

namespace {

long ajuste(const char* nombre, long por_defecto) {
    const char* v = std::getenv(nombre);
    return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : por_defecto;
}

// A small generator of our own, so that a seed gives the same events
// with every library.
class Azar {
public:
    explicit Azar(uint64_t semilla) : s_(semilla * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t siguiente() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<uint32_t>(s_ >> 11);
    }
    int entre(int a, int b) { return a + static_cast<int>(siguiente() % static_cast<uint32_t>(b - a + 1)); }

private:
    uint64_t s_;
};

std::string punto(Azar& a) {
    // Half the clicks land on the slots and their panels, where the menus are.
    int x, y;
    if (a.entre(0, 1) == 0) {
        x = a.entre(14, 589);
        y = a.entre(0, 1) == 0 ? a.entre(24, 228) : a.entre(251, 455);
    } else {
        x = a.entre(0, 639);
        y = a.entre(0, 479);
    }
    return std::to_string(x) + " " + std::to_string(y);
}

std::string guion_mono(uint64_t semilla, long eventos) {
    static const char* const kTeclas[] = {"0", "1", "2", "3", "3", "5", "7", "9", ".", "enter", "enter", "esc",
                                          "backspace", "u", "p", "f1", "ctrl-z", "space", "a", "x", "up", "down"};
    Azar a(semilla);
    std::string g;
    for (long n = 0; n < eventos; ++n) {
        const int k = a.entre(0, 99);
        if (k < 35) {
            g += "click " + punto(a) + " left\n";
        } else if (k < 47) {
            g += "click " + punto(a) + " right\n";
        } else if (k < 55) {
            // A drag: a right press in a picture, moves, then accept or cancel.
            const int y0 = a.entre(0, 1) == 0 ? 26 : 253;
            g += "click " + std::to_string(a.entre(16, 320)) + " " + std::to_string(a.entre(y0 + 1, y0 + 190)) + " right\n";
            for (int m = a.entre(1, 4); m > 0; --m) g += "move " + punto(a) + "\n";
            g += a.entre(0, 3) == 0 ? "press right\n" : "press left\n";
        } else if (k < 77) {
            g += std::string("key ") + kTeclas[a.entre(0, sizeof kTeclas / sizeof kTeclas[0] - 1)] + "\n";
        } else if (k < 88) {
            g += "move " + punto(a) + "\n";
        } else if (k < 94) {
            g += a.entre(0, 1) == 0 ? "press left\n" : "press right\n";
        } else {
            g += "wait " + std::to_string(a.entre(10, 400)) + "\n";
        }
    }
    return g;
}

// The windows open now, with the screen each covered when it opened.
struct Abierta {
    ventanas v;
    std::vector<uint32_t> debajo;
};
std::vector<Abierta> abiertas;
long ventanas_cerradas = 0;
std::vector<std::string> quejas;

std::vector<uint32_t> bajo(const ventanas& v) {
    const pc::Frame f = pc::machine().frame();
    std::vector<uint32_t> p;
    for (int y = std::max<int>(v.y1, 0); y <= std::min<int>(v.y2, f.height - 1); ++y)
        for (int x = std::max<int>(v.x1, 0); x <= std::min<int>(v.x2, f.width - 1); ++x)
            p.push_back(f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)]);
    return p;
}

void vigia(const ventanas& v, bool abre) {
    if (abre) {
        abiertas.push_back({v, bajo(v)});
        return;
    }
    // The kernel dialog puts its screen back twice: the second finds no
    // window open under its name.
    for (size_t i = abiertas.size(); i-- > 0;) {
        const ventanas& w = abiertas[i].v;
        if (w.x1 != v.x1 || w.y1 != v.y1 || w.x2 != v.x2 || w.y2 != v.y2 || std::string(w.fichero) != v.fichero) continue;
        ++ventanas_cerradas;
        if (bajo(v) != abiertas[i].debajo && quejas.size() < 10)
            quejas.push_back(std::string("\"") + v.titulo + "\" (" + v.fichero + ") left the screen changed");
        abiertas.resize(i);
        return;
    }
}

// Before each wait of the loop: the pointer reaches every corner of the
// screen, and each picture on the screen is what its slot holds (no
// pointer painted into it), but for the selection's frame drawn over it.
long esperas = 0;
void vigia_mesa(const Mesa& m) {
    ++esperas;
    if (quejas.size() >= 10) return;
    const int x0 = GRaton::PosicionHorizontal(), y0 = GRaton::PosicionVertical();
    for (const auto& [x, y] : {std::pair{0, 0}, {getmaxx(), 0}, {0, getmaxy()}, {getmaxx(), getmaxy()}}) {
        GRaton::Raton(GRaton::FijarPosicion, 0, static_cast<unsigned>(x), static_cast<unsigned>(y));
        if (GRaton::PosicionHorizontal() != x || GRaton::PosicionVertical() != y)
            quejas.push_back("the pointer cannot reach (" + std::to_string(x) + ", " + std::to_string(y) + ") at script line " +
                             std::to_string(pc::machine().input().line_number()));
    }
    GRaton::Raton(GRaton::FijarPosicion, 0, static_cast<unsigned>(x0), static_cast<unsigned>(y0));
    for (const imagenes* i : {&m.superior, &m.inferior}) {
        if (i->activa != 1) continue;
        for (int p = 0; p < 64000; ++p) {
            const int x = i->x1 + p % 320, y = i->y1 + p / 320;
            const bool marco = ((x == i->x11 || x == i->x22) && y >= i->y11 && y <= i->y22) ||
                               ((y == i->y11 || y == i->y22) && x >= i->x11 && x <= i->x22);
            if (!marco && getpixel(x, y) != (i->buffer[p] & (COLORES - 1))) {
                quejas.push_back(std::string(i == &m.superior ? "upper" : "lower") + " picture differs from its slot at (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ") at script line " +
                                 std::to_string(pc::machine().input().line_number()));
                break;
            }
        }
    }
}

class Mono : public MesaPorModo {};

TEST_P(Mono, RandomEventsLeaveTheWorkbenchWhole) {
    const long eventos = ajuste("PIC_MONKEY_EVENTS", 3000);
    const long semilla = ajuste("PIC_MONKEY_SEED", 1) + (GetParam() == Modo::C256 ? 1000 : 0);

    // The C: drive is a folder inside the scratch folder: anything written
    // beside it was written outside.
    const fs::path raiz = carpeta_.ruta() / "raiz";
    fs::create_directory(raiz);
    copia_datos(raiz);
    fs::copy_file(datos() / "samples" / "paisaje.tga", raiz / "PAISAJE.TGA");
    fs::copy_file(datos() / "samples" / "carta.tga", raiz / "CARTA.TGA");
    fs::current_path(raiz);

    // Any temporary the run makes (a new picture beside its name, a scratch
    // folder) stays inside ours.
    const char* tmpdir_antes = std::getenv("TMPDIR");
    const std::string tmpdir_guardado = tmpdir_antes != nullptr ? tmpdir_antes : "";
    setenv("TMPDIR", carpeta_.ruta().c_str(), 1);
    const std::string guion = guion_mono(static_cast<uint64_t>(semilla), eventos);
    if (const char* copia = std::getenv("PIC_MONKEY_SCRIPT")) {   // to replay a run with pictool
        if (std::FILE* f = std::fopen((std::string(copia) + "." + std::to_string(semilla)).c_str(), "w")) {
            std::fputs(guion.c_str(), f);
            std::fclose(f);
        }
    }
    Mesa mesa;
    prueba::arranca({.modo = GetParam(),
                     .guion = guion,
                     .unidades = "C:=" + raiz.string(),
                     .mesa = &mesa,
                     .superior = "PAISAJE.TGA",
                     .inferior = "CARTA.TGA"});
    intercepta();

    abiertas.clear();
    quejas.clear();
    ventanas_cerradas = 0;
    ventana_vigia = vigia;
    esperas = 0;
    mesa_vigia = vigia_mesa;
    std::atomic<bool> hecho{false};
    const long limite_s = 60 + eventos / 50;
    std::thread guardia([&] {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(limite_s);
        while (!hecho && std::chrono::steady_clock::now() < fin) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!hecho) {
            std::fprintf(stderr, "monkey: no end after %ld s (seed %ld), at script line %zu\n", limite_s, semilla,
                         pc::machine().input().line_number());
            std::abort();
        }
    });
    int salidas = 0;
    try {
        for (;;) {   // a confirmed quit starts the loop again
            mesa_bucle(&mesa);
            ++salidas;
        }
    } catch (const pc::InputExhausted&) {
    }
    hecho = true;
    guardia.join();
    ventana_vigia = nullptr;
    mesa_vigia = nullptr;
    restaura();
    imagen_libera(&mesa.superior);
    imagen_libera(&mesa.inferior);
    fs::current_path(carpeta_.ruta());
    if (tmpdir_antes != nullptr) setenv("TMPDIR", tmpdir_guardado.c_str(), 1);
    else unsetenv("TMPDIR");

    for (const std::string& q : quejas) ADD_FAILURE() << q << " (seed " << semilla << ")";
    std::vector<std::string> fuera;
    for (const auto& e : fs::directory_iterator(carpeta_.ruta()))
        if (e.path().filename() != "raiz" && e.path().filename().string().rfind("pictool-", 0) != 0)
            fuera.push_back(e.path().filename().string());
    EXPECT_TRUE(fuera.empty()) << "written outside the drive: " << fuera.front();
    EXPECT_GT(esperas, eventos / 200) << "the loop waited too seldom to have been watched";
    std::printf("monkey seed %ld: %ld events, %ld windows closed, %ld waits watched, %d quits\n", semilla, eventos,
                ventanas_cerradas, esperas, salidas);
}

INSTANTIATE_TEST_SUITE_P(Modos, Mono, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
