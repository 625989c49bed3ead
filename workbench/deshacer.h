// The workbench's undo and redo: before each action both slots are copied;
// after it, the copies of the slots the action changed (picture,
// selection, flags or name) are kept as one step, up to the last kPasos.
// Undoing steps back through them, newest first, and redoing forward
// again; a new change forgets what could be redone.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "image/imagen.h"

class Deshacer {
public:
    // Steps kept; each holds at most both slots, 64000 bytes of picture and
    // a label's strip of screen apiece.
    static constexpr int kPasos = 32;

    // Both slots as they are before an action.
    void antes(const imagenes& superior, const imagenes& inferior);
    // After it: the copies of the slots that changed become the newest
    // step (none changed: nothing is kept, and nothing forgotten).
    void despues(const imagenes& superior, const imagenes& inferior);
    bool disponible() const { return !atras_.empty(); }
    bool rehacible() const { return !adelante_.empty(); }
    // Puts the newest step's slots back and shows them; false when there
    // is nothing to undo.
    bool deshaz(imagenes* superior, imagenes* inferior);
    // Does the step last undone again; false when there is none.
    bool rehaz(imagenes* superior, imagenes* inferior);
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
    // The slots one action changed, as they were on one side of it.
    using Paso = std::array<Copia, 2>;
    static void toma(const imagenes& i, Copia* c);
    static bool igual(const imagenes& i, const Copia& c);
    static void devuelve(imagenes* i, Copia* c);
    static void pon_etiqueta(const Copia& c);
    // Puts the newest step of `de` back and moves it, turned into the
    // state it replaced, onto `a`.
    static bool pasa(std::deque<Paso>* de, std::deque<Paso>* a, imagenes* superior, imagenes* inferior);

    std::array<Copia, 2> previo_;
    std::deque<Paso> atras_, adelante_;
};
