#include "ui/ventana.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Room for five records of tam bytes, kept from one window to the next.
uint8_t* cinco_registros(unsigned tam) {
    static std::vector<uint8_t> registros;
    if (registros.size() < 5u * tam) registros.resize(5u * tam);
    return registros.data();
}

// Where a window's save file lives: in the run's own scratch folder, never
// in the current folder, which is the user's and which the file manager
// moves. False when there is none: nothing is saved or restored then.
bool guardado(const ventanas& v, char* ruta, size_t tam) { return dos::scratch_path(v.fichero, ruta, tam); }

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
    RelojGuard guarda;
    if (ventana_vigia != nullptr) ventana_vigia(v, true);
    Area a = area_en_pantalla(v);
    char ruta[PATH_MAX];
    if (!a.vacia && guardado(v, ruta, sizeof ruta)) {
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
            if (llenas(tiras)) {
                // The five records as the strip buffer holds each in turn,
                // written in one go: a strip narrower than the widest
                // leaves the bytes before it there past its own.
                uint8_t* registros = cinco_registros(tam);
                const uint8_t* antes = static_cast<const uint8_t*>(buffer);
                for (int k = 0; k < 5; ++k) {
                    uint8_t* r = registros + static_cast<size_t>(k) * tam;
                    const unsigned propio = imagesize(tiras[k].x1, a.y1, tiras[k].x2, a.y2);
                    if (propio < tam) std::memcpy(r + propio, antes + propio, tam - propio);
                    getimage(tiras[k].x1, a.y1, tiras[k].x2, a.y2, r);
                    antes = r;
                }
                escribe_registros(ruta, registros, static_cast<int32_t>(tam), 5);
            } else {
                for (int16_t k = 0; k < 5; ++k) {
                    // Windows under 5 columns have empty strips; they keep
                    // their record number but store nothing.
                    if (tiras[k].x1 > tiras[k].x2) continue;
                    getimage(tiras[k].x1, a.y1, tiras[k].x2, a.y2, buffer);
                    escribe_en_disco(ruta, buffer, tam, k);
                }
            }
            farfree(buffer);
        }
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    recuadro(v.x1, v.y1, v.x2, v.y2);
    recuadro(v.x1, v.y1, v.x2, v.y1 + 15);
    myouttextxy(v.x1 + 5, v.y1 + 3, v.titulo);
}

void ventana_quita(ventanas v) {
    RelojGuard guarda;
    Area a = area_en_pantalla(v);
    char ruta[PATH_MAX];
    if (a.vacia || !guardado(v, ruta, sizeof ruta)) return;
    ventana_tira tiras[5];
    ventana_tiras(a.x1, a.x2, tiras);
    unsigned tam = tam_registro(a, tiras);
    if (tam == 0) return;
    void* buffer = farmalloc(tam);
    if (buffer == nullptr) {
        closegraph();
        error(N_("Insuficiente Memoria para almacenar la imagen"), 0);
    }
    // Read in one go when all five records are there; what the file held
    // of each then takes its place in the strip buffer as a read of that
    // record alone would.
    const bool juntos = llenas(tiras);
    uint8_t* registros = juntos ? cinco_registros(tam) : nullptr;
    const int32_t leidos = juntos ? lee_registros(ruta, registros, static_cast<int32_t>(tam), 5) : 0;
    for (int16_t k = 0; k < 5; ++k) {
        if (tiras[k].x1 > tiras[k].x2) continue;
        // A missing save file restores nothing and leaves the screen as is.
        if (leidos == -1) break;
        // Start from what is on the screen now: a short record then puts
        // back the same pixels instead of whatever the heap held. A whole
        // one leaves nothing of it.
        const int32_t desde = static_cast<int32_t>(k) * static_cast<int32_t>(tam);
        const int32_t hay = juntos ? std::clamp<int32_t>(leidos - desde, 0, static_cast<int32_t>(tam)) : 0;
        const void* bloque = buffer;
        if (hay == static_cast<int32_t>(tam)) {
            bloque = registros + desde;
        } else {
            getimage(tiras[k].x1, a.y1, tiras[k].x2, a.y2, buffer);
            if (juntos) {
                if (hay > 0) std::memcpy(buffer, registros + desde, static_cast<size_t>(hay));
            } else if (lee_de_disco(ruta, buffer, tam, k) == -1) {
                break;
            }
        }
        // Only a block of the strip's own size is put back: a record whose
        // header claims more than was saved is not read past its end.
        putimage(tiras[k].x1, a.y1, bloque, COPY_PUT, imagesize(tiras[k].x1, a.y1, tiras[k].x2, a.y2));
    }
    farfree(buffer);
    if (ventana_vigia != nullptr) ventana_vigia(v, false);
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

void mensaje(const char* texto, int para) {
    GRaton::OcultaCursor();
    std::fputs("\a", stdout);
    std::fflush(stdout);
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
