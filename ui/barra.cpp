#include "ui/barra.h"

#include <cstdio>

#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/disco.h"
#include "ui/ventana.h"

long principio = 0;
long final = 0;
float porctant = 0;
float porctantant = 0;

namespace {
ventanas ventana_barra;
}

int barra_x(float f) {
    long double p = 370.0L * static_cast<long double>(f);
    // Fractions come from the operations (0..1); keep a stray one from
    // overflowing the conversion. The library clips what is off screen.
    if (!(p > -100000.0L)) p = p != p ? 0.0L : -100000.0L;
    if (p > 100000.0L) p = 100000.0L;
    return 115 + static_cast<int>(p);
}

void pon_barra(const char* titulo) {
    ventana_ventana(&ventana_barra, 100, 430, 500, 475, titulo, "barra.dat");
    GRaton::OcultaCursor();
    ventana_pon(ventana_barra);
    {
        RelojGuard guarda;
        recuadro(110, 445, 490, 470);
        setfillstyle(SOLID_FILL, OSCURO);
        bar(115, 455, 485, 460);
    }
    principio = dos::time(nullptr);
    fija_raton(3);
    GRaton::MuestraCursor();
}

void fija_barra(float porct) {
    RelojGuard guarda;
    int xp = barra_x(porctantant), xq = barra_x(porctant), xr = barra_x(porct);
    setfillstyle(SOLID_FILL, CLARO);
    bar(xp, 450, xq, 465);
    setfillstyle(SOLID_FILL, OSCURO);
    bar(xp, 455, xq, 460);
    recuadro2(xq, 450, xr, 465);
    porctantant = porctant;
    porctant = porct;
}

void quita_barra() {
    GRaton::OcultaCursor();
    ventana_quita(ventana_barra);
    final = dos::time(nullptr);
    float transcurrido = static_cast<float>(dos::difftime(final, principio));
    char texto[80];
    std::snprintf(texto, sizeof texto, "Tiempo = %f", static_cast<double>(transcurrido));
    mensaje(texto, 1);
    fija_raton(1);
    GRaton::MuestraCursor();
}
