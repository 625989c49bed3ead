#include "image/imagen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "image/leerform.h"
#include "input/graton.h"
#include "levels/histogr.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "screen/puntero.h"
#include "ui/boton.h"
#include "ui/ventana.h"

botones nombre1, nombre2;

namespace {

void dibuja_rectangulo(const imagenes* i1, uint16_t p) {
    setlinestyle(USERBIT_LINE, p, NORM_WIDTH);
    setcolor(BLANCO);
    myrectangle(i1->x11, i1->y11, i1->x22, i1->y22);
    setlinestyle(USERBIT_LINE, static_cast<uint16_t>(~p), NORM_WIDTH);
    setcolor(NEGRO);
    myrectangle(i1->x11, i1->y11, i1->x22, i1->y22);
}

// Puts back the picture's own pixels under the rectangle's four sides.
void borra_rectangulo(const imagenes* i1) {
    auto pon = [i1](int columna, int fila) {
        if (columna < i1->x1 || columna >= i1->x2 || fila < i1->y1 || fila >= i1->y2) return;
        putpixel(columna, fila, i1->buffer[(fila - i1->y1) * 320 + columna - i1->x1]);
    };
    for (int columna = i1->x11; columna <= i1->x22; ++columna) {
        pon(columna, i1->y11);
        pon(columna, i1->y22);
    }
    for (int fila = i1->y11; fila <= i1->y22; ++fila) {
        pon(i1->x11, fila);
        pon(i1->x22, fila);
    }
}

// The histogram panel leaves the pointer hidden once more when it draws,
// that is for a selection of some width and height; its caller shows it.
void histograma(const imagenes* i1) {
    histograma2(*i1, 0);
    if (i1->x22 != i1->x11 && i1->y22 != i1->y11) GRaton::MuestraCursor();
}

uint16_t rota2(uint16_t p) { return static_cast<uint16_t>((p << 2) | (p >> 14)); }

}  // namespace

bool imagen_nombre_valido(const char* fichero) {
    return fichero != nullptr && std::strlen(fichero) < sizeof(imagenes::file);
}

void imagen_nombra(imagenes* i1, const char* fichero) {
    if (fichero == nullptr) return;
    // Records are copied by value and kept for undo: the paths they point
    // to live for the run (one a name used, a handful a session).
    static auto* rutas = new std::set<std::string>();
    // Interned first: `fichero` may be the record's own field.
    i1->ruta = rutas->insert(fichero).first->c_str();
    fichero = i1->ruta;
    const size_t largo = std::strlen(fichero);
    if (largo < sizeof i1->file) {
        std::memcpy(i1->file, fichero, largo + 1);
        return;
    }
    // Only shown: cut where a character begins, and marked as cut.
    size_t n = sizeof i1->file - 4;
    while (n > 0 && (static_cast<unsigned char>(fichero[n]) & 0xC0) == 0x80) --n;
    std::memcpy(i1->file, fichero, n);
    std::memcpy(i1->file + n, "...", 4);
}

const char* imagen_ruta(const imagenes& i1) { return i1.ruta != nullptr ? i1.ruta : i1.file; }

void imagen_imagen(imagenes* i1, int n, const char* fichero, int tipo) {
    i1->x1 = 16;
    i1->y1 = static_cast<int16_t>(n == 1 ? 26 : 253);
    i1->x2 = static_cast<int16_t>(i1->x1 + 320);
    i1->y2 = static_cast<int16_t>(i1->y1 + 200);
    i1->x11 = i1->x1;
    i1->y11 = i1->y1;
    i1->x22 = i1->x2;
    i1->y22 = i1->y2;
    i1->file[0] = '\0';
    i1->ruta = nullptr;
    imagen_nombra(i1, fichero);
    i1->media = 0.0f;
    i1->desvi = 0.0f;
    // Cleared, so that a picture that never loads shows black.
    i1->buffer = static_cast<uint8_t*>(farcalloc(kTamImagen, 1));
    if (i1->buffer == nullptr) error(N_("Error de memoria al reservar una imagen"), 0);
    i1->tipo = static_cast<int16_t>(tipo);
    i1->activa = 0;
}

void imagen_pon(imagenes i1, int mostrar) {
    if (mostrar != 0) {
        GRaton::OcultaCursor();
        showVEV(i1.x1, i1.y1, i1.buffer);
        GRaton::MuestraCursor();
        return;
    }
    imagen_lee(i1, imagen_ruta(i1));
}

Lectura lee_segun_tipo(int tipo, const char* fichero, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste) {
    switch (tipo) {
        case 0: return leerVEV(fichero, buffer);
        case 1: return leerTGA(fichero, buffer, paleta, ajuste);
        case 2: return leerLBM(fichero, buffer, paleta, ajuste);
        case 3: return leerPNG(fichero, buffer, paleta, ajuste);
        default: return Lectura::NoReconocida;
    }
}

Lectura imagen_lee(imagenes i1, const char* fichero, Ajuste ajuste) {
    Lectura r = Lectura::NoReconocida;
    if (i1.buffer != nullptr) r = lee_segun_tipo(i1.tipo, fichero, i1.buffer, paletaimagen, ajuste);
    if (activa_paleta_imagen) {
        fadeout(paletaactiva, 5);
        ColorImage();
        fondo_pon();
        activa_paleta_imagen = 1;
        fadein(paletaactiva, 5);
    }
    return r;
}

void imagen_convierte(imagenes i1) {
    if (i1.tipo == 0 || i1.buffer == nullptr) return;
    if (i1.tipo == 3) {
        DACcolor vista[256];
        paleta_mostrada(vista);
        if (std::memcmp(vista, paletaimagen, sizeof vista) == 0) return;
    }
    convertColores(i1.buffer);
}

void imagen_selec(imagenes* i1) {
    GRaton::OcultaCursor();
    uint16_t p = 0xFF00;
    // The anchor stays on the picture, so the selection always is.
    const int ax = std::clamp(GRaton::PosicionHorizontal(), int{i1->x1}, i1->x2 - 1);
    const int ay = std::clamp(GRaton::PosicionVertical(), int{i1->y1}, i1->y2 - 1);
    i1->x11 = i1->x22 = static_cast<int16_t>(ax);
    i1->y11 = i1->y22 = static_cast<int16_t>(ay);
    imagen_pon(*i1, 1);
    fija_raton(1);
    GRaton::OcultaCursor();
    dibuja_rectangulo(i1, p);
    GRaton::FijaLimites(static_cast<unsigned>(i1->x11 + 1), static_cast<unsigned>(i1->y11 + 1),
                        static_cast<unsigned>(i1->x2 - 2), static_cast<unsigned>(i1->y2 - 2));
    // The driver counts hides: undo the two above, so that the pointer shows
    // while the user drags and the caller finds the count as it left it.
    GRaton::MuestraCursor();
    GRaton::MuestraCursor();

    int c = 0;
    bool cancelada = false;
    for (;;) {
        if (GRaton::EstadoBoton(GRaton::Izquierdo)) break;
        if (GRaton::EstadoBoton(GRaton::Derecho)) {
            cancelada = true;
            break;
        }
        // The limits keep the corner right of and below the anchor; near the
        // picture's edge the driver may let it one pixel out, so hold it in.
        const int x = std::clamp(GRaton::PosicionHorizontal(), int{i1->x11}, i1->x2 - 1);
        const int y = std::clamp(GRaton::PosicionVertical(), int{i1->y11}, i1->y2 - 1);
        if (c > 2000) {
            // The dashes crawl.
            GRaton::OcultaCursor();
            c = 0;
            p = rota2(p);
            dibuja_rectangulo(i1, p);
            GRaton::MuestraCursor();
        } else {
            ++c;
        }
        if (x == i1->x22 && y == i1->y22) continue;
        GRaton::OcultaCursor();
        borra_rectangulo(i1);
        i1->x22 = static_cast<int16_t>(x);
        i1->y22 = static_cast<int16_t>(y);
        dibuja_rectangulo(i1, p);
        histograma(i1);
        GRaton::MuestraCursor();
    }

    GRaton::OcultaCursor();
    fija_raton(2);
    if (cancelada) {
        borra_rectangulo(i1);
        i1->x11 = i1->x1;
        i1->y11 = i1->y1;
        i1->x22 = i1->x2;
        i1->y22 = i1->y2;
        histograma(i1);
    }
    histograma(i1);
    GRaton::FijaLimites(0, 0, static_cast<unsigned>(getmaxx()), static_cast<unsigned>(getmaxy()));
    GRaton::MuestraCursor();
}

void imagen_cambia(imagenes* i1, const char* fichero, int tipo) {
    imagen_nombra(i1, fichero);
    botones& etiqueta = i1->y1 < 50 ? nombre1 : nombre2;
    setfillstyle(SOLID_FILL, CLARO);
    bar(etiqueta.xini, etiqueta.yini, etiqueta.xfin, etiqueta.yfin);
    // The label holds fewer characters than the name: show what fits.
    char texto[sizeof etiqueta.texto];
    const size_t n = strnlen(i1->file, sizeof texto - 1);
    std::memcpy(texto, i1->file, n);
    texto[n] = '\0';
    boton_fija(&etiqueta, 12, i1->y1 < 50 ? 5 : 232, texto);
    i1->tipo = static_cast<int16_t>(tipo);
    i1->activa = 0;
}

void imagen_quita(imagenes i1) {
    GRaton::OcultaCursor();
    recuadro(i1.x1, i1.y1, i1.x2, i1.y2);
    GRaton::MuestraCursor();
}

void imagen_libera(imagenes* i1) {
    if (i1->buffer == nullptr) {
        closegraph();
        std::printf("%s", _("Error al liberar i1->buffer en función imagen_libera"));
        std::fflush(stdout);
        std::exit(255);
    }
    farfree(i1->buffer);
    // A second release then takes the fatal path instead of freeing twice.
    i1->buffer = nullptr;
    i1->activa = 0;
}

uint8_t* imagen_puntero(imagenes i1) { return i1.buffer; }

rectangulo rectangulo_trabajo(const imagenes& i) {
    rectangulo r;
    r.x1 = std::clamp(i.x11 - i.x1, 0, 320);
    r.y1 = std::clamp(i.y11 - i.y1, 0, 200);
    r.x2 = std::clamp(i.x22 - i.x1, r.x1, 320);
    r.y2 = std::clamp(i.y22 - i.y1, r.y1, 200);
    return r;
}
