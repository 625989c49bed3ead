#include "ui/ventana.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/disco.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "screen/sin_memoria.h"

ventana_vigia_t ventana_vigia = nullptr;

void ventana_tiras(int x1, int x2, ventana_tira tiras[5]) {
    int a = (x2 - x1) / 5;
    tiras[0] = {x1, x1 + a};
    for (int k = 1; k < 4; ++k) tiras[k] = {x1 + k * a + 1, x1 + (k + 1) * a};
    tiras[4] = {x1 + 4 * a + 1, x2};
}

namespace {

// The part of a window that lies on the screen, corners in order. Every
// window of the system is on screen; this keeps a stray one from asking
// the library for blocks it cannot describe.
struct Area {
    int x1, y1, x2, y2;
    bool vacia;
};

Area area_en_pantalla(const ventanas& v) {
    Area r{std::min<int>(v.x1, v.x2), std::min<int>(v.y1, v.y2), std::max<int>(v.x1, v.x2),
           std::max<int>(v.y1, v.y2), false};
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::min(r.x2, getmaxx());
    r.y2 = std::min(r.y2, getmaxy());
    r.vacia = r.x1 > r.x2 || r.y1 > r.y2;
    return r;
}

// Record size of the save file: the block of the widest strip.
unsigned tam_registro(const Area& a, const ventana_tira tiras[5]) {
    unsigned tam = 0;
    for (int k = 0; k < 5; ++k)
        if (tiras[k].x1 <= tiras[k].x2) tam = std::max(tam, imagesize(tiras[k].x1, a.y1, tiras[k].x2, a.y2));
    return tam;
}

// Every strip holds a column.
bool llenas(const ventana_tira tiras[5]) {
    for (int k = 0; k < 5; ++k)
        if (tiras[k].x1 > tiras[k].x2) return false;
    return true;
}

// The save files: the run's own, read by nobody else, so they live in
// memory, never in the current folder, which is the user's and which the
// file manager moves. Each grows as a file written record by record does
// and is never cut short. A window's own save is kept as the pixels under
// it, which put back in one go; its records are made from them only when
// the file is looked at, or read by another window of that name.
struct Guardado {
    std::vector<uint8_t> bytes;    // the file, when not `crudo`
    bool crudo = false;
    Area area{};                   // the window's, when `crudo`
    unsigned tam = 0;
    int maxcolor = 0;              // of the screen the pixels came from
    unsigned propios[5] = {};      // each strip's block size there
    std::vector<uint8_t> pixeles;  // area's rows
    std::vector<uint8_t> antes;    // the strip buffer as it was (record 0's tail)
};

std::map<std::string, Guardado, std::less<>>& guardados() {
    static std::map<std::string, Guardado, std::less<>> g;
    return g;
}

// The records of a kept area, as the strip buffer holds each in turn: a
// strip narrower than the widest leaves the bytes before it there past its
// own.
void a_bytes(Guardado* g) {
    if (!g->crudo) return;
    g->crudo = false;
    const Area& a = g->area;
    ventana_tira tiras[5];
    ventana_tiras(a.x1, a.x2, tiras);
    const unsigned tam = g->tam;
    if (g->bytes.size() < 5u * tam) g->bytes.resize(5u * tam);
    const int alto = a.y2 - a.y1 + 1;
    const size_t ancho = static_cast<size_t>(a.x2 - a.x1 + 1);
    const uint8_t* antes = g->antes.data();
    for (int k = 0; k < 5; ++k) {
        uint8_t* r = g->bytes.data() + static_cast<size_t>(k) * tam;
        const unsigned propio = g->propios[k];
        if (propio < tam) std::memcpy(r + propio, antes + propio, tam - propio);
        pixelimage(tiras[k].x2 - tiras[k].x1 + 1, alto, g->pixeles.data() + (tiras[k].x1 - a.x1), ancho, g->maxcolor, r);
        antes = r;
    }
    g->pixeles = {};
    g->antes = {};
}

// Record k of size tam written into save file f.
void escribe_registro(Guardado* f, const void* datos, unsigned tam, size_t k) {
    a_bytes(f);
    const size_t desde = k * tam;
    if (f->bytes.size() < desde + tam) f->bytes.resize(desde + tam);
    std::memcpy(f->bytes.data() + desde, datos, tam);
}

void copia_campo(char* dst, size_t cap, const char* src, const char* queja) {
    size_t n = std::strlen(src);
    if (n >= cap) error(queja, 0);
    std::memcpy(dst, src, n + 1);
}

}  // namespace

void ventana_ventana(ventanas* v, int _x1, int _y1, int _x2, int _y2, const char* cad, const char* cad2) {
    v->x1 = static_cast<int16_t>(_x1);
    v->y1 = static_cast<int16_t>(_y1);
    v->x2 = static_cast<int16_t>(_x2);
    v->y2 = static_cast<int16_t>(_y2);
    copia_campo(v->titulo, sizeof v->titulo, cad, N_("Título de ventana demasiado largo"));
    copia_campo(v->fichero, sizeof v->fichero, cad2, N_("Nombre de fichero de ventana demasiado largo"));
}

void ventana_pon(ventanas v) {
    ventana_guarda(v);
    ventana_dibuja(v);
}

void ventana_guarda(ventanas v) {
    RelojGuard guarda;
    if (ventana_vigia != nullptr) ventana_vigia(v, true);
    Area a = area_en_pantalla(v);
    if (!a.vacia) {
        ventana_tira tiras[5];
        ventana_tiras(a.x1, a.x2, tiras);
        unsigned tam = tam_registro(a, tiras);
        if (tam != 0) {
            void* buffer = farmalloc(tam);
            if (buffer == nullptr) {
                rechaza_sin_memoria("Insuficiente memoria para almacenar la ventana");
                closegraph();
                error(N_("Insuficiente memoria para almacenar la ventana"), 0);
            }
            Guardado& g = guardados()[v.fichero];
            if (llenas(tiras)) {
                // What a longer file holds past these records stays.
                if (g.crudo && g.tam > tam) a_bytes(&g);
                g.crudo = true;
                g.area = a;
                g.tam = tam;
                g.maxcolor = getmaxcolor();
                for (int k = 0; k < 5; ++k) g.propios[k] = imagesize(tiras[k].x1, a.y1, tiras[k].x2, a.y2);
                g.pixeles.resize(static_cast<size_t>(a.x2 - a.x1 + 1) * static_cast<size_t>(a.y2 - a.y1 + 1));
                getpixels(a.x1, a.y1, a.x2, a.y2, g.pixeles.data());
                // Record 0 narrower than the widest leaves the buffer's
                // bytes past its own.
                if (imagesize(tiras[0].x1, a.y1, tiras[0].x2, a.y2) < tam) {
                    const auto* b = static_cast<const uint8_t*>(buffer);
                    g.antes.assign(b, b + tam);
                } else {
                    g.antes.assign(tam, 0);
                }
            } else {
                for (int16_t k = 0; k < 5; ++k) {
                    // Windows under 5 columns have empty strips; they keep
                    // their record number but store nothing.
                    if (tiras[k].x1 > tiras[k].x2) continue;
                    getimage(tiras[k].x1, a.y1, tiras[k].x2, a.y2, buffer);
                    escribe_registro(&g, buffer, tam, static_cast<size_t>(k));
                }
            }
            farfree(buffer);
        }
    }
}

void ventana_dibuja(ventanas v) {
    RelojGuard guarda;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    recuadro(v.x1, v.y1, v.x2, v.y2);
    recuadro(v.x1, v.y1, v.x2, v.y1 + 15);
    myouttextxy(v.x1 + 5, v.y1 + 3, v.titulo);
}

void ventana_quita(ventanas v) {
    RelojGuard guarda;
    Area a = area_en_pantalla(v);
    if (a.vacia) return;
    ventana_tira tiras[5];
    ventana_tiras(a.x1, a.x2, tiras);
    unsigned tam = tam_registro(a, tiras);
    if (tam == 0) return;
    void* buffer = farmalloc(tam);
    if (buffer == nullptr) {
        closegraph();
        error(N_("Insuficiente Memoria para almacenar la imagen"), 0);
    }
    // A missing save file restores nothing and leaves the screen as is.
    const auto f = guardados().find(v.fichero);
    if (f != guardados().end() && f->second.crudo) {
        Guardado& g = f->second;
        if (g.tam == tam && g.maxcolor == getmaxcolor() && g.area.x1 == a.x1 && g.area.y1 == a.y1 && g.area.x2 == a.x2 && g.area.y2 == a.y2) {
            putpixels(a.x1, a.y1, a.x2, a.y2, g.pixeles.data());
            farfree(buffer);
            if (ventana_vigia != nullptr) ventana_vigia(v, false);
            return;
        }
        a_bytes(&g);
    }
    const std::vector<uint8_t>* registros = f == guardados().end() ? nullptr : &f->second.bytes;
    for (int16_t k = 0; registros != nullptr && k < 5; ++k) {
        if (tiras[k].x1 > tiras[k].x2) continue;
        // What the file holds of record k, as a read of it would give.
        const size_t desde = static_cast<size_t>(k) * tam;
        const size_t hay = std::min<size_t>(registros->size() - std::min(registros->size(), desde), tam);
        const void* bloque = buffer;
        if (hay == tam) {
            bloque = registros->data() + desde;
        } else {
            // Start from what is on the screen now: a short record then
            // puts back the same pixels instead of whatever the heap held.
            getimage(tiras[k].x1, a.y1, tiras[k].x2, a.y2, buffer);
            if (hay > 0) std::memcpy(buffer, registros->data() + desde, hay);
        }
        // Only a block of the strip's own size is put back: a record whose
        // header claims more than was saved is not read past its end.
        putimage(tiras[k].x1, a.y1, bloque, COPY_PUT, imagesize(tiras[k].x1, a.y1, tiras[k].x2, a.y2));
    }
    farfree(buffer);
    if (ventana_vigia != nullptr) ventana_vigia(v, false);
}

void ventana_suelta(ventanas v) {
    // The strip buffer all the same: a removal that would run short of
    // memory still does.
    Area a = area_en_pantalla(v);
    ventana_tira tiras[5];
    ventana_tiras(a.x1, a.x2, tiras);
    const unsigned tam = a.vacia ? 0 : tam_registro(a, tiras);
    if (tam != 0) {
        void* buffer = farmalloc(tam);
        if (buffer == nullptr) {
            closegraph();
            error(N_("Insuficiente Memoria para almacenar la imagen"), 0);
        }
        farfree(buffer);
    }
    if (ventana_vigia != nullptr) ventana_vigia(v, false);
}

std::vector<uint8_t>* ventana_guardado(const char* fichero) {
    const auto f = guardados().find(fichero);
    if (f == guardados().end()) return nullptr;
    a_bytes(&f->second);
    return &f->second.bytes;
}

void ventana_olvida(const char* fichero) {
    const auto f = guardados().find(fichero);
    if (f != guardados().end()) guardados().erase(f);
}

namespace {

void linea_mensaje(const char* texto) {
    RelojGuard guarda;
    static const std::string linea = [] {
        std::string s;
        for (int i = 0; i < 69; ++i) s += "\u2588";   // full block of the character set
        return s;
    }();
    setcolor(CLARO);
    outtextxy(15, 464, linea.c_str());
    setcolor(BLANCO);
    outtextxy(15, 464, texto);
}

}  // namespace

void (*mensaje_sin_espera)(const char* texto) = nullptr;

void mensaje(const char* texto, int para) {
    if (para == 0 && mensaje_sin_espera != nullptr) {
        mensaje_sin_espera(texto);
        return;
    }
    GRaton::OcultaCursor();
    std::fputs("\a", stdout);
    // A terminal rings now; a pipe or a file gets the bell in its place
    // among the rest of the output without a write of its own.
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    if (terminal) std::fflush(stdout);
    linea_mensaje(texto);
    if (para == 0) {
        discard_keys();
        // An extended key is one key: its second code is not left behind.
        if (getch() == 0) getch();
    }
}

void aviso(const char* texto) {
    GRaton::OcultaCursor();
    linea_mensaje(texto);
    GRaton::MuestraCursor();
}

void error(const char* texto, int para) {
    if (para != 0) return;
    control();
    getch();
    closegraph();
    // Every caller names its text with N_.
    std::printf(_("Error: %s\n"), _(texto));
    std::printf("\a");
    std::fflush(stdout);
    std::exit(255);
}
