/*
 * Gathers the steps shared by operations that turn one image slot into another. Numbers are asked
 * for through pide, which owns the keypad field from creation to release. The copy functions carry
 * name and selection across, and guarda_resultado runs them before showing the slot, so it expects
 * the destination's buffer to be filled already.
 */
#include "workbench/comun.h"

#include <cstring>

#include "input/graton.h"
#include "levels/histogr.h"
#include "palette/colores.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "ui/cadena.h"

namespace {

// Bounds the title too: cadena_cadena ends the program if it is longer than this.
constexpr int kCapacidad = 30;

// Reads one field; the text stays in the field for the caller to convert.
template <typename Convierte>
bool pide(Puntero p, const char* titulo, bool probar, Convierte convierte) {
    cadenas c;
    cadena_cadena(&c, p.x, p.y, kCapacidad, titulo);
    const bool aceptado = cadena_lee(&c) != 2;
    // Has to run before cadena_libera, which frees the text that c points to.
    if (aceptado || !probar) convierte(c);
    cadena_libera(&c);
    return aceptado || !probar;
}

}  // namespace

Puntero puntero_actual() { return {GRaton::PosicionHorizontal(), GRaton::PosicionVertical()}; }

// cadena_int keeps 16 bits, so 32767 is the largest number that comes through unchanged.
bool pide_entero(Puntero p, const char* titulo, int* valor, bool probar) {
    return pide(p, titulo, probar, [valor](cadenas c) { *valor = cadena_int(c); });
}

bool pide_real(Puntero p, const char* titulo, float* valor, bool probar) {
    return pide(p, titulo, probar, [valor](cadenas c) { *valor = cadena_float(c); });
}

void copia_nombre(const imagenes* i1, imagenes* i2) {
    // The label names what the slot holds, as its export and title do.
    if (std::strcmp(imagen_ruta(*i2), imagen_ruta(*i1)) != 0) imagen_cambia(i2, imagen_ruta(*i1), i2->tipo);
    std::memcpy(i2->file, i1->file, sizeof i2->file);
    i2->ruta = i1->ruta;
    i2->activa = 1;
}

// Corners keep their offset from the slot's origin: with x1 10 and x11 25 in the source and x1 330
// in the destination, x11 becomes 345.
void copia_seleccion(const imagenes* i1, imagenes* i2) {
    i2->x11 = static_cast<int16_t>(i2->x1 + (i1->x11 - i1->x1));
    i2->y11 = static_cast<int16_t>(i2->y1 + (i1->y11 - i1->y1));
    i2->x22 = static_cast<int16_t>(i2->x1 + (i1->x22 - i1->x1));
    i2->y22 = static_cast<int16_t>(i2->y1 + (i1->y22 - i1->y1));
}

void muestra_con_histograma(const imagenes* i) {
    imagen_pon(*i, 1);
    histograma2(*i, 0);
}

void muestra_si_activa(const imagenes* i) {
    if (i->activa == 1) muestra_con_histograma(i);
}

void guarda_resultado(const imagenes* i1, imagenes* i2) {
    copia_nombre(i1, i2);
    copia_seleccion(i1, i2);
    muestra_con_histograma(i2);
}

bool cabe_en_memoria(unsigned long bytes) { return bytes <= kBloqueLejanoMaximo && bytes <= farcoreleft(); }

void limpia_destino(imagenes* i2) { limpiar(i2->buffer, kTamImagen, CLARO); }

// Conversion comes between reading and showing, so the screen gets the reduced picture.
void lee_y_muestra(imagenes* i, bool lee) {
    if (lee) imagen_pon(*i, 0);
    imagen_convierte(*i);
    imagen_pon(*i, 1);
    i->x11 = i->x1;
    i->y11 = i->y1;
    i->x22 = i->x2;
    i->y22 = i->y2;
}
