#include "workbench/deshacer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "input/graton.h"
#include "levels/histogr.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "screen/disco.h"
#include "ui/boton.h"
#include "workbench/comun.h"

namespace {

bool mismo_registro(const imagenes& a, const imagenes& b) {
    return std::strcmp(imagen_ruta(a), imagen_ruta(b)) == 0 && a.x11 == b.x11 && a.y11 == b.y11 &&
           a.x22 == b.x22 && a.y22 == b.y22 && a.tipo == b.tipo && a.activa == b.activa;
}

// A slot without a picture: its empty well and panel, as the background
// draws them.
void dibuja_vacia(const imagenes& i) {
    GRaton::OcultaCursor();
    recuadro2(i.x1 - 2, i.y1 - 2, i.x2 + 2, i.y2 + 2);
    recuadro(i.x2 + 6, i.y1 - 4, 589, i.y2 + 4);
    GRaton::MuestraCursor();
}

}  // namespace

void Deshacer::toma(const imagenes& i, Copia* c) {
    c->valida = true;
    c->registro = i;
    c->pixeles.assign(i.buffer, i.buffer + 64000);
}

bool Deshacer::igual(const imagenes& i, const Copia& c) {
    return mismo_registro(i, c.registro) && std::equal(c.pixeles.begin(), c.pixeles.end(), i.buffer);
}

void Deshacer::antes(const imagenes& superior, const imagenes& inferior) {
    toma(superior, &previo_[0]);
    toma(inferior, &previo_[1]);
}

void Deshacer::despues(const imagenes& superior, const imagenes& inferior) {
    const bool cambio[2] = {!igual(superior, previo_[0]), !igual(inferior, previo_[1])};
    if (!cambio[0] && !cambio[1]) return;
    for (int k = 0; k < 2; ++k) {
        if (cambio[k]) std::swap(guardado_[k], previo_[k]);
        else guardado_[k].valida = false;
    }
}

void Deshacer::devuelve(imagenes* i, Copia* c) {
    Copia ahora;
    toma(*i, &ahora);
    uint8_t* buffer = i->buffer;
    const bool otro_nombre = std::strcmp(imagen_ruta(*i), imagen_ruta(c->registro)) != 0;
    *i = c->registro;
    i->buffer = buffer;
    std::copy(c->pixeles.begin(), c->pixeles.end(), buffer);
    if (otro_nombre) {
        // The label follows the name; imagen_cambia clears the flag.
        const int8_t activa = i->activa;
        imagen_cambia(i, imagen_ruta(c->registro), c->registro.tipo);
        i->activa = activa;
    }
    if (i->activa == 1) muestra_con_histograma(i);
    else dibuja_vacia(*i);
    *c = std::move(ahora);   // undoing again redoes
}

bool Deshacer::deshaz(imagenes* superior, imagenes* inferior) {
    if (!disponible()) return false;
    imagenes* slots[2] = {superior, inferior};
    for (int k = 0; k < 2; ++k)
        if (guardado_[k].valida) devuelve(slots[k], &guardado_[k]);
    return true;
}
