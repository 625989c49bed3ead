/*
 * Keeps whole copies of both slots and swaps them back in to undo or redo. antes fills previo_;
 * despues compares the slots with it and moves the copies that differ onto atras_, so the two
 * calls must bracket an action that is to become a step. pasa carries a step between atras_ and
 * adelante_, while devuelve exchanges each copy with what its slot holds now, so the same step
 * serves both directions. repone and pon_etiquetas only read previo_, and need antes to have run
 * last.
 */
#include "workbench/deshacer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "input/graton.h"
#include "levels/histogr.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "screen/buffer.h"
#include "screen/primitivas.h"
#include "ui/boton.h"
#include "workbench/comun.h"

namespace {

// The buffer pointer and the slot's own corners are left out: what counts as a change is the name,
// the selection, the kind and the active flag.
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
    c->pixeles.assign(i.buffer, i.buffer + kTamImagen);
    // The slot's top edge tells which label is its own: above row 50 it is nombre1, otherwise
    // nombre2.
    c->fila = (i.y1 < 50 ? nombre1 : nombre2).yini;
    c->etiqueta.clear();
    // Row by row, left to right; pon_etiqueta walks the strip in the same order with one running
    // index.
    for (int y = c->fila; y < c->fila + kAltoEtiqueta; ++y)
        for (int x = 0; x < kAnchoEtiqueta; ++x) c->etiqueta.push_back(static_cast<uint8_t>(getpixel(x, y)));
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
    Paso paso;
    // The swap leaves an empty Copia, with valida false, in previo_; a slot that did not change
    // keeps valida false in the step, and pasa skips it.
    for (int k = 0; k < 2; ++k)
        if (cambio[k]) std::swap(paso[k], previo_[k]);
    atras_.push_back(std::move(paso));
    // The 33rd step drops the oldest one.
    if (atras_.size() > static_cast<size_t>(kPasos)) atras_.pop_front();
    adelante_.clear();
}

void Deshacer::devuelve(imagenes* i, Copia* c) {
    Copia ahora;
    // Taken before anything is overwritten: this is what the opposite direction will need.
    toma(*i, &ahora);
    uint8_t* buffer = i->buffer;
    const bool otro_nombre = std::strcmp(imagen_ruta(*i), imagen_ruta(c->registro)) != 0;
    *i = c->registro;
    // The record brought its own buffer pointer along; the slot keeps the one it had, and the
    // pixels are copied into it.
    i->buffer = buffer;
    std::copy(c->pixeles.begin(), c->pixeles.end(), buffer);
    if (otro_nombre) {
        // The label follows the name; imagen_cambia clears the flag.
        const int8_t activa = i->activa;
        imagen_cambia(i, imagen_ruta(c->registro), c->registro.tipo);
        i->activa = activa;
        // The label's row as it was, with whatever a longer label left.
        pon_etiqueta(*c);
    }
    if (i->activa == 1) muestra_con_histograma(i);
    else dibuja_vacia(*i);
    *c = std::move(ahora);   // what it replaced, for the other way
}

void Deshacer::pon_etiqueta(const Copia& c) {
    GRaton::OcultaCursor();
    size_t k = 0;
    for (int y = c.fila; y < c.fila + kAltoEtiqueta; ++y)
        for (int x = 0; x < kAnchoEtiqueta; ++x) putpixel(x, y, c.etiqueta[k++]);
    GRaton::MuestraCursor();
}

void Deshacer::pon_etiquetas() const {
    for (const Copia& c : previo_)
        if (c.valida) pon_etiqueta(c);
}

void Deshacer::repone(imagenes* superior, imagenes* inferior) const {
    imagenes* slots[2] = {superior, inferior};
    for (int k = 0; k < 2; ++k) {
        const Copia& c = previo_[k];
        if (!c.valida) continue;
        imagenes* i = slots[k];
        uint8_t* buffer = i->buffer;
        *i = c.registro;
        i->buffer = buffer;
        std::copy(c.pixeles.begin(), c.pixeles.end(), buffer);
    }
}

// Moving a step leaves the total of both deques unchanged, so adelante_ needs no trimming of its
// own.
bool Deshacer::pasa(std::deque<Paso>* de, std::deque<Paso>* a, imagenes* superior, imagenes* inferior) {
    if (de->empty()) return false;
    Paso paso = std::move(de->back());
    de->pop_back();
    imagenes* slots[2] = {superior, inferior};
    for (int k = 0; k < 2; ++k)
        if (paso[k].valida) devuelve(slots[k], &paso[k]);
    a->push_back(std::move(paso));
    return true;
}

bool Deshacer::deshaz(imagenes* superior, imagenes* inferior) { return pasa(&atras_, &adelante_, superior, inferior); }

bool Deshacer::rehaz(imagenes* superior, imagenes* inferior) { return pasa(&adelante_, &atras_, superior, inferior); }
