/*
 * Lays out, draws and hit-tests captioned boxes. boton_boton fills the caller's record and draws
 * it at once; boton_testea later compares the pointer with that stored rectangle and, on a hit,
 * runs the press animation before answering. Drawing takes its colours from the shared CLARO and
 * OSCURO, which boton_pulsa changes for a moment.
 */
#include "ui/boton.h"

#include <cstring>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "ui/ventana.h"

// Read both when the width is computed and when the caption is drawn, so changing it between the
// two leaves a box sized for the other spacing.
int16_t desfaseY = 0;

namespace {

int ancho_caracter() { return desfaseY == 0 ? 10 : 7; }

void pon_texto(botones b1) {
    myouttextxy(b1.xini + 10 - desfaseY, b1.yini + 5 - desfaseY, b1.texto);
}

}  // namespace

int caracteres(const char* texto) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "botón" is six bytes but
    // counts 5.
    for (const char* c = texto; *c != '\0'; ++c)
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++n;
    return n;
}

void boton_boton(botones* b1, int x1, int y1, const char* cadena) {
    // texto holds 49 characters; a longer caption would run past the record.
    size_t largo = std::strlen(cadena);
    // The limit is in bytes, so each accented letter uses up two.
    if (largo >= sizeof b1->texto) error(N_("Texto de botón demasiado largo"), 0);
    b1->xini = static_cast<int16_t>(x1);
    b1->yini = static_cast<int16_t>(y1);
    // One extra character width serves as margin: 3 characters at 10 pixels give x1 + 40.
    b1->xfin = static_cast<int16_t>(x1 + (caracteres(cadena) + 1) * ancho_caracter());
    b1->yfin = static_cast<int16_t>(y1 + 15);
    std::memcpy(b1->texto, cadena, largo + 1);
    boton_dibuja(*b1);
}

void boton_fija(botones* b1, int x1, int y1, const char* cadena) { boton_boton(b1, x1, y1, cadena); }

void boton_dibuja(botones b1) {
    RelojGuard guarda;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    recuadro(b1.xini, b1.yini, b1.xfin, b1.yfin);
    pon_texto(b1);
}

void boton_pulsa(botones b1) {
    GRaton::OcultaCursor();
    {
        RelojGuard guarda;
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        // Swapping the fill and the dark edge makes the box look pressed in.
        uint8_t t = CLARO;
        CLARO = OSCURO;
        OSCURO = t;
        recuadro(b1.xini, b1.yini, b1.xfin, b1.yfin);
        // CLARO still holds the dark colour here, so OSCURO must be restored first.
        OSCURO = CLARO;
        CLARO = t;
        pon_texto(b1);
    }
    // The guard's block has ended, so it is not held during the wait.
    delay(250);
    boton_dibuja(b1);
    GRaton::MuestraCursor();
}

int boton_testea(botones b1) {
    int x = GRaton::PosicionHorizontal();
    int y = GRaton::PosicionVertical();
    // Strict: a pointer on the outline is not on the button.
    if (b1.xini < x && x < b1.xfin && b1.yini < y && y < b1.yfin) {
        // Blocks for the whole animation, so the caller gets 1 only once the button is drawn
        // raised again.
        boton_pulsa(b1);
        return 1;
    }
    return 0;
}

void boton_limpia(botones b1) {
    RelojGuard guarda;
    setfillstyle(SOLID_FILL, CLARO);
    // Only pixels are cleared; the record keeps its rectangle and boton_testea would still match
    // it.
    bar(b1.xini, b1.yini, b1.xfin, b1.yfin);
}
