// One level of undo for the workbench: before each action both slots are
// copied; after it, the copy of each slot the action changed (its picture,
// selection, flags or name) is kept. Undoing puts that slot back, and
// undoing again puts the change back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/imagen.h"

class Deshacer {
public:
    // Both slots as they are before an action.
    void antes(const imagenes& superior, const imagenes& inferior);
    // After it: keep the copies of the slots that changed (none changed:
    // the undo kept from earlier stays).
    void despues(const imagenes& superior, const imagenes& inferior);
    bool disponible() const { return guardado_[0].valida || guardado_[1].valida; }
    // Puts the kept slots back and shows them; false when there is nothing
    // to undo.
    bool deshaz(imagenes* superior, imagenes* inferior);
    // Both slots as `antes` took them, records and pictures, drawn by the
    // caller (an abandoned action); the undo kept from earlier stays.
    void repone(imagenes* superior, imagenes* inferior) const;
    // The screen along both labels as `antes` found it.
    void pon_etiquetas() const;

private:
    struct Copia {
        bool valida = false;
        imagenes registro{};
        std::vector<uint8_t> pixeles;
        // The screen along its label, from the label's top row.
        int fila = 0;
        std::vector<uint8_t> etiqueta;
    };
    // Up to the clock's text face; as high as a label.
    static constexpr int kAnchoEtiqueta = 512, kAltoEtiqueta = 16;
    static void toma(const imagenes& i, Copia* c);
    static bool igual(const imagenes& i, const Copia& c);
    static void devuelve(imagenes* i, Copia* c);
    static void pon_etiqueta(const Copia& c);

    std::array<Copia, 2> previo_, guardado_;
};
