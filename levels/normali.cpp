// Normalisation of a selection to a Gaussian and the linear level tables.
#include "levels/normali.h"

#include <cmath>
#include <cstdio>

#include "input/graton.h"
#include "levels/histogr1.h"
#include "palette/colores.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/puntero.h"
#include "ui/ventana.h"

// Remaps the levels of a picture's selection and puts the result in the other slot, by one of two
// routes. One matches the selection's cumulative histogram to a Gaussian target; the other applies
// a gain and an offset. Both fill the shared `tabla`, which escribe_resultado then reads before
// muestra_resultado draws, so a later operation overwrites the earlier table. The dialog entries
// and those given their targets as arguments end in the same helpers. brillo, contrast, varia and
// varia2 measure nothing: they depend on the statistics already stored in i1.
const char* const kDesviacionPedidaNula = N_("La desviación pedida es 0: no hay normal posible");
const char* const kDesviacionNula = N_("La desviación de la imagen es 0: no hay ganancia posible");

namespace {

// pi as the double constant the formulas use.
constexpr double kPi = 3.14159265358979323846;

// The share of level i under the Gaussian, by the kind of approximation.
long double area(int kind, float m, float s, int i) {
    const auto n = [m, s](long double x) { return normal2(m, s, static_cast<float>(x)); };
    const long double antes = n(i - 0.5L), centro = n(i), despues = n(i + 0.5L);
    // With densities 0.2, 0.4, 0.2 at the lower edge, centre and upper edge, kind 1 gives 0.2,
    // kind 2 gives 0.15 + 0.15 = 0.3, and the parabola gives about 0.333. The level is one unit
    // wide, so kind 1 needs no width factor, while each half in kind 2 is multiplied by 0.5.
    switch (kind) {
        case 1: return (antes + despues) / 2.0L;
        case 2:
            return static_cast<long double>(static_cast<float>((antes + centro) / 2.0L * 0.5L)) +
                   static_cast<float>((centro + despues) / 2.0L * 0.5L);
        default:
            return area_parabola(static_cast<float>(i - 0.5L), static_cast<float>(i), static_cast<float>(i + 0.5L),
                                 static_cast<float>(antes), static_cast<float>(centro), static_cast<float>(despues));
    }
}

// Indexed by kind - 1, so kind must be 1, 2 or 3 even though area sends any other value to the
// parabola.
const char* const kSinMemoria[3] = {N_("Error, No hay memoria al reservar en normalizar"),
                                    N_("Error, No hay memoria al reservar en normalizar 2"),
                                    N_("Error, No hay memoria al reservar en normalizar3")};

// The normalisation once the target is known.
void normaliza_hacia(int kind, const imagenes& i1, imagenes* i2, float media2, float desvi2) {
    uint16_t H[257], T[256];
    const uint16_t N = cuenta_seleccion(i1, H, kSinMemoria[kind - 1]);
    if (N == 0) return;
    // The target is built before anything is written, so a refused deviation leaves i2 as it was.
    if (objetivo_normal(kind, media2, desvi2, N, T)) {
        // iguala_acumulados compares running totals, so H must be made cumulative first; T already
        // is.
        acumula(H);
        iguala_acumulados(H, T, tabla);
        escribe_resultado(i1, i2, tabla);
        muestra_resultado(i1, *i2, 2);
    } else {
        mensaje(_(kDesviacionPedidaNula), 0);
    }
}

// Refuses an empty selection before the dialog opens, so the user is not asked for values that
// cannot be used. normaliza_hacia also returns here after a refusal, so the two fields are
// released either way.
void normaliza(int kind, const char* titulo, imagenes* i1, imagenes* i2) {
    if (pixeles(seleccion(*i1)) == 0) {
        mensaje(_(kSeleccionVacia), 0);
        return;
    }
    Objetivo o;
    pide_objetivo(titulo, *i1, &o);
    normaliza_hacia(kind, *i1, i2, o.media2, o.desvi2);
    cadena_libera(&o.media);
    cadena_libera(&o.desviacion);
}

// gain = desvi2 / desvi1, refused (false) when it is not a number.
bool ganancia(float desvi2, float desvi1, float* g) {
    if (desvi1 == 0.0f) return false;
    *g = static_cast<float>(desvi2 / static_cast<long double>(desvi1));
    // A tiny divisor can push the quotient past the float range, and a NaN input passes the test
    // for 0; both are caught here.
    return std::isfinite(*g);
}

void aplica_lineal(imagenes* i1, imagenes* i2, bool valida, float g, float o, int histogramas) {
    if (pixeles(seleccion(*i1)) == 0) {
        mensaje(_(kSeleccionVacia), 0);
        return;
    }
    // The offset is tested on its own because it can overflow even with a finite gain.
    if (!valida || !std::isfinite(g) || !std::isfinite(o)) {
        mensaje(_(kDesviacionNula), 0);
        return;
    }
    tabla_lineal(g, o, tabla);
    escribe_resultado(*i1, i2, tabla);
    muestra_resultado(*i1, *i2, histogramas);
}

// Gain and offset from the measured statistics to the requested ones.
void ajuste_lineal(imagenes* i1, imagenes* i2, float media1, float desvi1, float media2, float desvi2) {
    float g = 0.0f;
    const bool valida = ganancia(desvi2, desvi1, &g);
    // Chosen so that media1 maps onto media2. From mean 8, deviation 2 to mean 10, deviation 4,
    // the gain is 2 and the offset -6: level 8 becomes 10, and level 2 would become -2, which
    // tabla_lineal holds at 0.
    const auto off = static_cast<float>(media2 - static_cast<long double>(g) * media1);
    aplica_lineal(i1, i2, valida, g, off, 1);
}

}  // namespace

float normal2(float media, float desvia, float val) {
    // The 8087 kept each step at extended precision until it was stored as
    // a float; the casts are those stores.
    const float d = static_cast<float>(std::fabs(static_cast<long double>(val) - media));
    const float e = static_cast<float>(-(static_cast<long double>(d) * d));
    // Only the square of the deviation is used, so its sign has no effect. A very small deviation
    // rounds s to 0 and the result is no longer finite, which objetivo_normal checks for.
    const float s = static_cast<float>(2.0L * desvia * desvia);
    const float g = static_cast<float>(std::exp(static_cast<long double>(e) / s));
    const float k = static_cast<float>(1.0L / std::sqrt(static_cast<long double>(s) * kPi));
    return static_cast<float>(static_cast<long double>(k) * g);
}

// Fits y = a x² + b x + c and takes the difference of its antiderivative at x3 and x1. The three
// abscissas must differ, and x1 and x2 must also differ in absolute value, since a is divided by
// x2² - x1². The order is fixed: a needs b, and c needs both.
float area_parabola(float x1, float x2, float x3, float y1, float y2, float y3) {
    using L = long double;
    const L q1 = static_cast<L>(x1) * x1, q2 = static_cast<L>(x2) * x2, q3 = static_cast<L>(x3) * x3;
    const float b = static_cast<float>(((q2 - q1) * (static_cast<L>(y3) - y1) - (q3 - q1) * (static_cast<L>(y2) - y1)) /
                                       ((q2 - q1) * (static_cast<L>(x3) - x1) - (q3 - q1) * (static_cast<L>(x2) - x1)));
    const float a = static_cast<float>(((static_cast<L>(y2) - y1) - (static_cast<L>(x2) - x1) * b) / (q2 - q1));
    const float c = static_cast<float>(static_cast<L>(y1) - a * q1 - static_cast<L>(b) * x1);
    return static_cast<float>(static_cast<L>(a) * x3 * x3 * x3 / 3.0L + static_cast<L>(b) * q3 / 2.0L +
                              static_cast<L>(c) * x3 - static_cast<L>(a) * x1 * x1 * x1 / 3.0L -
                              static_cast<L>(b) * q1 / 2.0L - static_cast<L>(c) * x1);
}

// On false, T may be only partly filled and must not be used.
bool objetivo_normal(int kind, float m, float s, uint16_t N, uint16_t* T) {
    if (s == 0.0f) return false;
    for (int i = 0; i < COLORES; ++i) {
        const long double A = area(kind, m, s, i);
        // A deviation too small for a float density gives no Gaussian either.
        if (!std::isfinite(A)) return false;
        // Each share is cut to whole pixels: 1000 pixels with a share of 0.1234 add 123. What the
        // Gaussian holds outside the level range is not counted either, and adds to the shortfall
        // below.
        const auto parte = static_cast<uint16_t>(trunca(N * A));
        T[i] = static_cast<uint16_t>(i == 0 ? parte : T[i - 1] + parte);
    }
    // The shortfall of the truncations, spread in 16-bit steps that wrap.
    const auto dif = static_cast<uint16_t>(N - T[COLORES - 1]);
    // The correction grows with the level: with 16 levels and dif 10, level 0 gets 0, level 8 gets
    // 5 and level 15 gets 150 / 16 = 9.
    for (int i = 0; i < COLORES; ++i)
        T[i] = static_cast<uint16_t>(T[i] + static_cast<uint16_t>(i * dif) / COLORES);
    return true;
}

void pide_objetivo(const char* titulo, const imagenes& i1, Objetivo* o) {
    ventanas v;
    ventana_ventana(&v, 100, 100, 400, 230, titulo, "temporal.dat");
    cadena_cadena(&o->media, 200, 200, 20, _("Media"));
    cadena_cadena(&o->desviacion, 200, 200, 20, _("Desviación"));
    GRaton::OcultaCursor();
    ventana_pon(v);
    fija_raton(3);
    media(i1, &o->media1, &o->desvi1);
    fija_raton(2);
    char texto[80];
    std::snprintf(texto, sizeof texto, _("Media      = %15.7lf"), static_cast<double>(o->media1));
    myouttextxy(110, 130, texto);
    std::snprintf(texto, sizeof texto, _("Desviacion = %15.7lf"), static_cast<double>(o->desvi1));
    myouttextxy(110, 150, texto);
    // The requested values are not checked here. A deviation of 0 is refused later by
    // objetivo_normal, but ajuste accepts it: the gain becomes 0 and every level goes to the
    // requested mean.
    cadena_lee(&o->media);
    o->media2 = cadena_float(o->media);
    cadena_lee(&o->desviacion);
    o->desvi2 = cadena_float(o->desviacion);
    GRaton::OcultaCursor();
    ventana_quita(v);
}

void normalizar(imagenes* i1, imagenes* i2) {
    normaliza(1, _("Normalizar Barras"), i1, i2);
}

void normalizar2(imagenes* i1, imagenes* i2) {
    normaliza(2, _("Normalizar por dos Trapecios"), i1, i2);
}

void normalizar3(imagenes* i1, imagenes* i2) {
    normaliza(3, _("Normalizar por aprox. PARABOLICA"), i1, i2);
}

void ajuste(imagenes* i1, imagenes* i2) {
    if (pixeles(seleccion(*i1)) == 0) {
        mensaje(_(kSeleccionVacia), 0);
        return;
    }
    Objetivo o;
    pide_objetivo(_("Ajuste Lineal"), *i1, &o);
    // Uses the statistics the dialog has just measured, so the selection is not measured twice.
    ajuste_lineal(i1, i2, o.media1, o.desvi1, o.media2, o.desvi2);
    cadena_libera(&o.media);
    cadena_libera(&o.desviacion);
}

void normaliza_a(int kind, imagenes* i1, imagenes* i2, float media2, float desvi2) {
    if (pixeles(seleccion(*i1)) == 0) {
        mensaje(_(kSeleccionVacia), 0);
        return;
    }
    normaliza_hacia(kind, *i1, i2, media2, desvi2);
}

void ajuste_a(imagenes* i1, imagenes* i2, float media2, float desvi2) {
    if (pixeles(seleccion(*i1)) == 0) {
        mensaje(_(kSeleccionVacia), 0);
        return;
    }
    float media1 = 0.0f, desvi1 = 0.0f;
    // No dialog has run on this path, so the selection is measured here.
    media(*i1, &media1, &desvi1);
    ajuste_lineal(i1, i2, media1, desvi1, media2, desvi2);
}

void brillo(imagenes* i1, imagenes* i2, float media2) {
    // A gain of 1 makes this a pure shift: stored mean 7.5 and requested 10 give an offset of 2.5,
    // and level 4 becomes 6.5, cut to 6.
    aplica_lineal(i1, i2, true, 1.0f, static_cast<float>(media2 - static_cast<long double>(i1->media)), 1);
}

void contrast(imagenes* i1, imagenes* i2, float desvi2) {
    float g = 0.0f;
    const bool valida = ganancia(desvi2, i1->desvi, &g);
    // This offset keeps the stored mean in place: with mean 8 and gain 2 it is -8, so level 8
    // stays 8 and level 9 becomes 10.
    aplica_lineal(i1, i2, valida, g, static_cast<float>(i1->media * (1 - static_cast<long double>(g))), 1);
}

// Here media1 is the requested mean, not a measured one; the measured mean comes from i1->media.
void varia(imagenes* i1, imagenes* i2, float media1, float desvi2) {
    float g = 0.0f;
    const bool valida = ganancia(desvi2, i1->desvi, &g);
    aplica_lineal(i1, i2, valida, g, static_cast<float>(media1 - static_cast<long double>(i1->media) * g), 1);
}

void varia2(imagenes* i1, imagenes* i2, float media1, float desvi2) {
    float g = 0.0f;
    const bool valida = ganancia(desvi2, i1->desvi, &g);
    aplica_lineal(i1, i2, valida, g, static_cast<float>(media1 - static_cast<long double>(i1->media) * g), 0);
}
