/*
 * Runs one picture operation of the menus from the command line: a word is looked up in a table,
 * its numbers are checked, and a closure turns the source image into the result. aplica_main reads
 * the general options, then has lee_aplicacion fill an Aplicacion before graphics start or a file
 * is read. Once the mode is up and the input loaded, aplica sets the rectangles, makes the checks
 * that need the mode, runs the closure and catches its refusals. The operations share global
 * state, notably the level table, the noise seed and the message hook, so one runs at a time and
 * aplica puts seed and hook back.
 */
#include "programs/aplica.h"

#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "filters/filtrop.h"
#include "filters/filtros.h"
#include "filters/ruido.h"
#include "geometry/efectos.h"
#include "geometry/rota.h"
#include "geometry/zoom.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "levels/histogr1.h"
#include "levels/normali.h"
#include "levels/process.h"
#include "levels/utiles.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "programs/opciones.h"
#include "programs/salida.h"
#include "screen/buffer.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "ui/ventana.h"
#include "workbench/comun.h"
#include "workbench/histograma_menu.h"

// nivel: a grey level, to the mode's highest; columnas: the free curve's
// 16 columns.
enum class Tipo { entero, impar, real, positivo, pesos, nivel, columnas };

// One number, or one comma-separated list, that an operation takes. Values are matched to
// parameters by position alone, so those that may be left out have to stand last. Both limits are
// inclusive, except that Tipo::positivo shuts out 0 and does not look at menor.
struct Parametro {
    const char* nombre;
    Tipo tipo;
    double menor, mayor;
    bool opcional = false;   // trailing; the menus' own value when not given
};

// Bits of Operacion::opciones, free to be combined. kSemilla and kDestino let --seed and --destino
// through in lee_aplicacion; kSolo16 makes aplica refuse the operation in a 256-colour mode. lista
// prints all three.
enum : unsigned { kSemilla = 1, kDestino = 2, kSolo16 = 4 };

using Corre = std::function<const imagenes*(imagenes* i1, imagenes* i2, const Aplicacion& a)>;

// A row of the operations table. The name is more than a label: comprueba, aplica and lista
// compare it as text to add checks of their own, so a renamed row loses them unless those
// comparisons change too. The closure returns the image that holds the result, or null when it
// refuses.
struct Operacion {
    const char* nombre;
    const char* menu;      // where the menus have it
    const char* que_hace;
    std::vector<Parametro> parametros;
    unsigned opciones;
    Corre corre;
};

namespace {

// The highest size a window filter takes: a side of the picture.
constexpr double kLado = 199;

// Weights may be left out even though kPesos leaves its flag false, so code that counts or
// brackets parameters has to ask here rather than read the field.
bool opcional(const Parametro& p) { return p.opcional || p.tipo == Tipo::pesos; }
// The two kinds whose argument is split at commas; for the others a comma makes the number
// invalid.
bool lista_de(const Parametro& p) { return p.tipo == Tipo::pesos || p.tipo == Tipo::columnas; }

// First value of parameter i. The index must be below valores.size(), which callers know from the
// table or test first when the parameter is optional. Values of the whole-number kinds have passed
// en_rango, so the cast drops no fraction.
int entero(const Aplicacion& a, size_t i) { return static_cast<int>(a.valores[i][0]); }
// As entero, but rounded to float, the precision the operations are called with.
float real(const Aplicacion& a, size_t i) { return static_cast<float>(a.valores[i][0]); }

// The weights given, or those the kernel dialog starts with.
std::vector<float> pesos(const Aplicacion& a, size_t i, int n, int reparto) {
    // At least 121 places, the 11 x 11 weights of the largest kernel; those past n stay 0. With no
    // list given, each of the n weights is 1/reparto: media of size 3 asks for n = 9 and reparto =
    // 9, so nine times 1/9, which add up to about 1.
    std::vector<float> p(static_cast<size_t>(std::max(n, 121)), 0.0f);
    for (int k = 0; k < n; ++k)
        p[static_cast<size_t>(k)] = i < a.valores.size() ? static_cast<float>(a.valores[i][static_cast<size_t>(k)])
                                                       : static_cast<float>(1.0L / reparto);
    return p;
}

// The menus' steps after their numbers: the destination cleared, the
// filter, the result stored.
template <typename F>
Corre filtro(F f) {
    // f is captured by copy because the closure lives on in the table after this call ends. It
    // hands back i2 whatever f did: a filter that refuses is noticed through the message it gives,
    // which aplica collects.
    return [f](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
        limpia_destino(i2);
        f(i1, i2, a);
        guarda_resultado(i1, i2);
        return i2;
    };
}

// Noise works on the source slot itself and returns it, so the second image is left alone. The
// class picks the generator: 0 for levels 0..n, 1 for -n..n, anything else for the Gaussian.
Corre ruido(int clase) {
    return [clase](imagenes* i1, imagenes*, const Aplicacion& a) -> const imagenes* {
        // The fourth number, the deviation, is read further down in the Gaussian branch alone: the
        // two uniform operations have three parameters, and index 3 would lie past the end of
        // their values.
        const int n = entero(a, 0), forma = entero(a, 1), porcentaje = entero(a, 2);
        if (clase == 0) ruido_unif_0n(i1, n, forma, porcentaje);
        else if (clase == 1) ruido_unif_nn(i1, n, forma, porcentaje);
        else ruido_gaussiano(i1, n, forma, porcentaje, real(a, 3));
        muestra_con_histograma(i1);
        return i1;
    };
}

// The zooms with the target rectangle given instead of drawn.
Corre zoom(int clase) {
    // Both rectangles come from the images, where aplica has put --seleccion and --destino before
    // the closure runs; that is why the Aplicacion goes unused here.
    return [clase](imagenes* i1, imagenes* i2, const Aplicacion&) -> const imagenes* {
        // The nearest and barrel-shaped zooms start from a destination filled with CLARO, which
        // stays wherever they write nothing. The bilinear one gets the buffer as it stands, and
        // aplica_main has zeroed it.
        if (clase != 1) limpiar(i2->buffer, kTamImagen, CLARO);
        const rectangulo s = rectangulo_trabajo(*i1), d = rectangulo_trabajo(*i2);
        if (clase == 0) escala_vecino(i1->buffer, s, i2->buffer, d);
        else if (clase == 1) escala_bilineal(i1->buffer, s, i2->buffer, d);
        else escala_raro(i1->buffer, s, i2->buffer, d);
        copia_nombre(i1, i2);
        muestra_con_histograma(i2);
        return i2;
    };
}

// Common frame of the mirrors, the transpose and the turns: these functions take just the two
// images, so a plain function pointer is enough. The name is copied before the slot is shown.
Corre giro(void (*g)(imagenes*, imagenes*)) {
    return [g](imagenes* i1, imagenes* i2, const Aplicacion&) -> const imagenes* {
        limpia_destino(i2);
        g(i1, i2);
        copia_nombre(i1, i2);
        muestra_si_activa(i2);
        return i2;
    };
}

// The histogram's normalisation by one of its three approximations.
Corre normal(int metodo) {
    // The method number, 1 to 3 in the table, goes straight through with the mean and deviation
    // asked for. Nothing is cleared or shown here.
    return [metodo](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
        normaliza_a(metodo, i1, i2, real(a, 0), real(a, 1));
        copia_nombre(i1, i2);
        return i2;
    };
}

// A level table filled, then applied as the histogram menu applies it.
Corre niveles(void (*llena)()) {
    // aplica_tabla is passed no table: it works from the shared one, so llena has to run first,
    // and whatever an earlier operation left there is replaced.
    return [llena](imagenes* i1, imagenes* i2, const Aplicacion&) -> const imagenes* {
        llena();
        aplica_tabla(i1, i2);
        return i2;
    };
}

// An effect's frame with the pointer at the numbers' point; the menus then
// name the destination after the source and do not show it again.
Corre efecto(Efecto cual) {
    // The first two numbers are the point. The third means degrees for the turn and a radius for
    // the other effects, and it may be missing.
    return [cual](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
        const bool dado = a.valores.size() > 2;
        // A radius of 0 tells efecto_fijo that none was given. It cannot be mistaken for a typed
        // one, since the table's ranges for radio start at 0.5. The turn has its own default, 45
        // degrees.
        const float r = cual != Efecto::giro && dado ? real(a, 2) : 0.0f;
        const int grados = cual == Efecto::giro && dado ? entero(a, 2) : 45;
        // Null here becomes a refusal in aplica: with the effect's own message if it gave one,
        // else as a lack of memory.
        if (!efecto_fijo(cual, i1, i2, entero(a, 0), entero(a, 1), r, grados)) return nullptr;
        copia_nombre(i1, i2);
        return i2;
    };
}

// A palette of the menus made the one the picture is shown, and a PNG
// written, in; the levels stay as they are.
Corre paleta(void (*pon)(), int8_t de_imagen) {
    // The source is returned untouched, so the output holds its pixels and just the palette
    // differs. de_imagen is 1 for the input file's own palette and 0 for the three others; it is
    // set after pon has run.
    return [pon, de_imagen](imagenes* i1, imagenes*, const Aplicacion&) -> const imagenes* {
        pon();
        activa_paleta_imagen = de_imagen;
        return i1;
    };
}

// A curve of the level dialogs as their "Ok" leaves it, then applied.
Corre curva(int (*nivel)(const Aplicacion&, int)) {
    // nivel is a plain function pointer, so the curves in the table must be lambdas without
    // captures, and all they know comes from the Aplicacion and the level v.
    return [nivel](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
        // The inner lambda borrows nivel and a by reference; both last until the whole run
        // returns. The shared table must be filled before aplica_tabla uses it on the next line.
        curva_en_tabla(tabla, [&](int v) { return nivel(a, v); });
        aplica_tabla(i1, i2);
        return i2;
    };
}

// Parameters used by several rows. A row that needs another name or range spells out its own
// instead of changing these.
const Parametro kX{"x", Tipo::entero, 0, 319};
const Parametro kY{"y", Tipo::entero, 0, 199};
// 255 is the limit of a 256-colour mode. The mode is not known while the command line is read, so
// aplica checks again against COLORES - 1.
const Parametro kNivel{"", Tipo::nivel, 0, 255};
// A copy of kNivel under the selector's name. menor is 1 for S and U of curva-escalones, which
// cannot be 0.
Parametro nivel(const char* nombre, double menor = 0) {
    Parametro p = kNivel;
    p.nombre = nombre;
    p.menor = menor;
    return p;
}

// An odd side has a centre pixel: size 5 reaches two pixels each way. Even sizes are refused by
// Tipo::impar.
const Parametro kTamano{"tamaño", Tipo::impar, 1, kLado};
// Even sizes pass here, unlike kTamano: size 4 takes 16 weights. Raising the limit of 11 means
// looking again at the buffer in pesos, whose floor is 11 x 11.
const Parametro kKernel{"tamaño", Tipo::entero, 3, 11};
const Parametro kUmbral{"umbral", Tipo::entero, 0, 255};
// Strictly above 0. The rows where a deviation of 0 may be typed, dif-estad and ajuste-lineal,
// declare their own parameter as Tipo::real.
const Parametro kDesviacion{"desviación", Tipo::positivo, 0, 1e6};
const Parametro kN{"n", Tipo::entero, 0, 32767};
// 0 replaces the pixel's level, 1 adds to it.
const Parametro kForma{"forma", Tipo::entero, 0, 1};
const Parametro kPorcentaje{"porcentaje", Tipo::entero, 0, 100};
const Parametro kMedia{"media", Tipo::real, 0, 255};
// The limits hold for each weight alone and let negative ones in; comprueba looks at their number
// and, for the square kernels, at their sum.
const Parametro kPesos{"pesos", Tipo::pesos, -1e6, 1e6};
// The Gaussian noise keeps a 16-bit count a level in one block.
const Parametro kNGauss{"n", Tipo::entero, 0, static_cast<double>((kBloqueLejanoMaximo / sizeof(uint16_t) - 1) / 2)};

// The table is built on the first call and not changed afterwards, so pointers to its rows stay
// good for the whole run. The order of a row's parameters is a contract: its closure reads them by
// index, and comprueba compares curve selectors by the same indices. The descriptions marked LN_
// are translated when lista prints them, not here.
const std::vector<Operacion>& tabla_operaciones() {
    static const std::vector<Operacion> ops = {
        {"media", "Transformar > Filtros > Media > Normal", LN_("weighted mean through a square kernel"),
         {kKernel, kPesos}, 0, filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             // t * t serves twice, as the count of weights and as the divisor of the default ones.
             const int t = entero(a, 0);
             filtro_media(*i1, i2, pesos(a, 1, t * t, t * t).data(), t);
         })},
        {"media-optimizada", "Transformar > Filtros > Media > Optimizada", LN_("plain mean of each window"),
         {kTamano}, 0, filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) { filtro_media2(i1, i2, entero(a, 0)); })},
        {"media-separada", "Transformar > Filtros > Media > Separada", LN_("mean through a row kernel, then a column one"),
         {kKernel, {"filas", Tipo::pesos, -1e6, 1e6}, {"columnas", Tipo::pesos, -1e6, 1e6}}, 0,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             // Rows and columns have t weights each, by default 1/t. For size 3 a row weight times
             // a column weight is 1/3 x 1/3 = 1/9, the same share as in the square kernel. A row
             // list may be given without a column list, which then takes the default.
             const int t = entero(a, 0);
             filtro_media_separada(*i1, i2, pesos(a, 1, t, t).data(), pesos(a, 2, t, t).data(), t);
         })},
        {"media-umbral-bordes", "Transformar > Filtros > Media > Umbralizado Bordes",
         LN_("3 x 3 mean where the pixel differs from it by no more than the threshold"), {kKernel, kUmbral, kPesos}, 0,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             // The threshold stands between size and weights, so the weights are parameter 2 here
             // and not 1 as in media. The literal 2 selects this variant; the next row passes 1
             // for the opposite test.
             const int t = entero(a, 0);
             filtro_media_umbral(*i1, i2, 2, entero(a, 1), pesos(a, 2, t * t, t * t).data(), t);
         })},
        {"media-umbral-ruido", "Transformar > Filtros > Media > Umbralizado Ruido",
         LN_("3 x 3 mean where the pixel differs from it by more than the threshold"), {kKernel, kUmbral, kPesos}, 0,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             const int t = entero(a, 0);
             filtro_media_umbral(*i1, i2, 1, entero(a, 1), pesos(a, 2, t * t, t * t).data(), t);
         })},
        {"mediana", "Transformar > Filtros > Mediana", LN_("median of each window"), {kTamano}, 0,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) { filtro_mediana(*i1, i2, entero(a, 0)); })},
        {"moda", "Transformar > Filtros > Moda", LN_("most frequent level of each window"), {kTamano}, 0,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) { filtro_moda(*i1, i2, entero(a, 0)); })},
        {"k-vecinos", "Transformar > Filtros > k-vecinos", LN_("mean of the k window values nearest the centre"),
         {kTamano, {"vecinos", Tipo::entero, 1, kLado * kLado}}, 0,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             // The table lets k go up to 199 x 199 = 39601, the largest window there is; comprueba
             // has already held it to the window asked for.
             filtro_k_vecinos(*i1, i2, entero(a, 0), entero(a, 1));
         })},
        {"sigma", "Transformar > Filtros > Sigma", LN_("mean of the window values within one deviation"), {kTamano}, kSolo16,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) { filtro_sigma(i1, i2, entero(a, 0)); })},
        {"gaussiana-2d", "Transformar > Filtros > Gaussiana 2d", LN_("mean through a square Gaussian kernel"), {kDesviacion},
         0, filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             // comprueba has turned away deviations for which tam_gauss gives 0, so a usable size
             // can be counted on here.
             const float d = real(a, 0);
             // The side of a square kernel, hence lado * lado places below. Both this and the
             // filling must be asked with the same second argument, 2, or the buffer would be
             // measured for another kernel.
             const int lado = tam_gauss(d, 2);
             std::vector<float> g(static_cast<size_t>(std::max(300, lado * lado)));
             // rellena_gauss sets t along with the weights, and that is the size the filter is
             // told.
             int t = 0;
             rellena_gauss(g.data(), &t, d, 2);
             filtro_media(*i1, i2, g.data(), t);
         })},
        {"gaussiana-sep", "Transformar > Filtros > Gaussiana Sep", LN_("the same Gaussian, rows then columns"),
         {kDesviacion}, 0, filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) {
             const float d = real(a, 0);
             // A single line of weights, so the size is not squared as in gaussiana-2d. The same
             // array serves for the rows and for the columns.
             std::vector<float> g(static_cast<size_t>(std::max(300, tam_gauss(d, 1))));
             int t = 0;
             rellena_gauss(g.data(), &t, d, 1);
             filtro_media_separada(*i1, i2, g.data(), g.data(), t);
         })},
        {"dif-estad", "Transformar > Filtros > Dif. Estad.", LN_("local contrast set to a new deviation"),
         {kTamano, {"desviación", Tipo::real, 0, 1e6}}, kSolo16,
         filtro([](imagenes* i1, imagenes* i2, const Aplicacion& a) { filtro_dif_est(i1, i2, entero(a, 0), real(a, 1)); })},
        {"ruido-unif-0n", "Transformar > Ruido > Uniforme [0,n]",
         LN_("levels 0..n on a share of the pixels, replacing them (forma 0) or added (1)"), {kN, kForma, kPorcentaje},
         kSemilla, ruido(0)},
        {"ruido-unif-nn", "Transformar > Ruido > Uniforme [-n,n]", LN_("levels -n..n, replacing (0) or added (1)"),
         {kN, kForma, kPorcentaje}, kSemilla, ruido(1)},
        {"ruido-gauss", "Transformar > Ruido > Gaussiano [-n,n]",
         LN_("levels -n..n in a Gaussian of the deviation, replacing (0) or added (1)"),
         {kNGauss, kForma, kPorcentaje, kDesviacion}, kSemilla, ruido(2)},
        {"zoom-vecino", "Transformar > Zoom > Zoom Vecino", LN_("the selection scaled into the target, nearest pixel"), {},
         kDestino, zoom(0)},
        {"zoom-bilineal", "Transformar > Zoom > Zoom Bilineal", LN_("the selection scaled into the target, bilinear"), {},
         kDestino, zoom(1)},
        {"zoom-otro", "Transformar > Zoom > Otro Zoom", LN_("the selection scaled into the target, barrel-shaped"), {},
         kDestino, zoom(2)},
        {"muestreo", "Transformar > Muestreo", LN_("each cell of 2, 4 or 8 pixels one level"), {{"celda", Tipo::entero, 2, 8}},
         0,
         [](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
             // Not wrapped in filtro, so the destination is not cleared first. The range 2 to 8
             // also lets 3, 5, 6 and 7 in; comprueba refuses those.
             Muestreo(i1->buffer, i2->buffer, entero(a, 0));
             copia_nombre(i1, i2);
             muestra_si_activa(i2);
             return i2;
         }},
        {"espejo-vertical", "Transformar > Rotaciones > Espejo Verti", LN_("upside down"), {}, 0, giro(espejo_vertical)},
        {"espejo-horizontal", "Transformar > Rotaciones > Espejo Horiz", LN_("left to right"), {}, 0,
         giro(espejo_horizontal)},
        {"traspuesta", "Transformar > Rotaciones > Traspuesta", LN_("rows become columns"), {}, 0, giro(traspuesta)},
        {"rotar-90", "Transformar > Rotaciones > Rotar 90", LN_("a quarter turn"), {}, 0, giro(rota_90)},
        {"rotar-180", "Transformar > Rotaciones > Rotar 180", LN_("a half turn"), {}, 0, giro(rota_180)},
        {"rotar-270", "Transformar > Rotaciones > Rotar 270", LN_("three quarter turns"), {}, 0, giro(rota_270)},
        {"identidad", "Histograma > Niveles de gris > 1", LN_("the selection's levels as they are"), {}, 0,
         niveles(tabla_identidad)},
        {"negativo", "Histograma > Niveles de gris > 2", LN_("the levels turned round"), {}, 0, niveles(tabla_negativa)},
        {"ecualizar", "Histograma > Ecualizar", LN_("the histogram equalised"), {}, 0,
         [](imagenes* i1, imagenes* i2, const Aplicacion&) -> const imagenes* {
             ecualizar1(i1, i2);
             copia_nombre(i1, i2);
             return i2;
         }},
        {"normalizar-barras", "Histograma > Normalizar > Aprox. Barras", LN_("levels toward a Gaussian of the mean and deviation"),
         {kMedia, kDesviacion}, 0, normal(1)},
        {"normalizar-trapecios", "Histograma > Normalizar > Aprox. 2 Trapecios", LN_("the same, two trapezoids a level"),
         {kMedia, kDesviacion}, 0, normal(2)},
        {"normalizar-parabolica", "Histograma > Normalizar > Aprox. Parabólica", LN_("the same, a parabola a level"),
         {kMedia, kDesviacion}, 0, normal(3)},
        {"ajuste-lineal", "Histograma > Ajuste Lineal", LN_("gain and offset to the mean and deviation"),
         {kMedia, {"desviación", Tipo::real, 0, 1e6}}, 0,
         [](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
             ajuste_a(i1, i2, real(a, 0), real(a, 1));
             copia_nombre(i1, i2);
             return i2;
         }},
        {"ajuste-log", "Histograma > Ajuste Log", LN_("a logarithmic level table"), {}, 0, niveles([] { func_log(tabla); })},
        {"ajuste-exp", "Histograma > Ajuste Exp", LN_("an exponential level table"), {}, kSolo16,
         niveles([] { func_exp(tabla); })},
        {"curva-umbral", "Histograma > Niveles de gris > 3", LN_("levels up to T become L, the others H"),
         {nivel("T"), nivel("L"), nivel("H")}, 0,
         curva([](const Aplicacion& a, int v) { return nivel3(v, entero(a, 0), entero(a, 1), entero(a, 2)); })},
        {"curva-escalones", "Histograma > Niveles de gris > 4",
         LN_("up to S a ramp to L, then L to T, H to U, and a ramp to the top"),
         {nivel("S", 1), nivel("T"), nivel("U", 1), nivel("L"), nivel("H")}, 0,
         curva([](const Aplicacion& a, int v) {
             // The selectors in table order: S, T, U, L, H. v is the level whose new value is
             // wanted.
             return nivel4(v, entero(a, 0), entero(a, 1), entero(a, 2), entero(a, 3), entero(a, 4));
         })},
        {"curva-estirar", "Histograma > Niveles de gris > 5", LN_("levels S to U stretched over the whole range"),
         {nivel("S"), nivel("U")}, 0,
         curva([](const Aplicacion& a, int v) { return nivel5(v, entero(a, 0), entero(a, 1)); })},
        {"curva-tramos", "Histograma > Niveles de gris > 6", LN_("three ramps: to L at S, to H at U, to the top"),
         {nivel("S"), nivel("U"), nivel("L"), nivel("H")}, 0,
         curva([](const Aplicacion& a, int v) {
             return nivel6(v, entero(a, 0), entero(a, 1), entero(a, 2), entero(a, 3));
         })},
        {"curva-libre", "Histograma > Niveles de gris > 7",
         LN_("each of 16 bands of levels set to a column's height (x 17 with 256 colours)"),
         {{"columnas", Tipo::columnas, 0, 15}}, 0,
         [](imagenes* i1, imagenes* i2, const Aplicacion& a) -> const imagenes* {
             // comprueba has made sure of exactly 16 values, and en_rango of whole ones from 0 to
             // 15, so neither the index nor the cast needs a test here.
             int columna[16];
             for (size_t i = 0; i < 16; ++i) columna[i] = static_cast<int>(a.valores[0][i]);
             tabla_libre(columna);
             aplica_tabla(i1, i2);
             return i2;
         }},
        {"paleta-grises", "Imagen > Paleta > Paleta grises", LN_("the levels as they are, shown (and a PNG written) in the greys"),
         {}, 0, paleta(Grises, 0)},
        {"paleta-color", "Imagen > Paleta > Paleta color", LN_("the same in the card's colours"), {}, 0, paleta(Color, 0)},
        {"paleta-imagen", "Imagen > Paleta > Paleta imagen", LN_("the same in the input file's own palette"), {}, 0,
         paleta(ColorImage, 1)},
        {"paleta-gradac", "Imagen > Paleta > Paleta gradac", LN_("the same in the gradation palette (false colour)"), {}, 0,
         paleta(ColorGradacion, 0)},
        {"efecto-cilindro-vertical", "Imagen > Efectos > Cilindro Vertical",
         LN_("the selection's height wrapped round an upright cylinder under the pointer at x, y; radio by default half the selection's width"),
         {kX, kY, {"radio", Tipo::real, 0.5, 160, true}}, 0, efecto(Efecto::cilindro_vertical)},
        {"efecto-cilindro-horizontal", "Imagen > Efectos > Cilindro Horizontal",
         LN_("the selection's width round a lying cylinder; radio by default half its height"), {kX, kY, {"radio", Tipo::real, 0.5, 100, true}}, 0,
         efecto(Efecto::cilindro_horizontal)},
        {"efecto-esfera", "Imagen > Efectos > Esfera ( lupa )", LN_("a lens under the pointer at x, y; radio by default half the selection's width (then under 182)"),
         {kX, kY, {"radio", Tipo::real, 0.5, 90.5, true}}, 0, efecto(Efecto::esfera)},
        {"efecto-giro", "Imagen > Efectos > Giro de grados",
         LN_("a disc as wide as the selection (under 182) turned under the pointer at x, y; grados by default 45"),
         {kX, kY, {"grados", Tipo::entero, -32768, 32767, true}}, 0, efecto(Efecto::giro)},
    };
    return ops;
}

// A number, whole or not, and nothing after it.
bool numero(const std::string& s, double* v) {
    // Needed because strtod on an empty text stops at once on the final zero, which would pass the
    // test below as the number 0. This is also what refuses the gap in "1,,2" and a comma at the
    // end of a list.
    if (s.empty()) return false;
    char* fin = nullptr;
    *v = std::strtod(s.c_str(), &fin);
    // Stopping before the end refuses "5x". The finite test refuses "inf", "nan" and a value too
    // big for a double, such as 1e999. Forms like 1e2 are taken, as 100. *v has been written even
    // when the answer is false.
    return fin != nullptr && *fin == '\0' && std::isfinite(*v);
}

// A message of the command line, its numbers and names filled in.
[[gnu::format(printf, 1, 2)]] std::string texto(const char* formato, ...) {
    // A longer message, say with a very long file name in it, is cut to 399 characters by
    // vsnprintf rather than written past the end.
    char t[400];
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(t, sizeof t, formato, ap);
    va_end(ap);
    return t;
}

// Words for the range of a parameter, phrased to follow "must be" in an error and to stand alone
// in the list. They have to agree with en_rango, which does the actual test.
std::string rango(const Parametro& p) {
    char t[160];
    switch (p.tipo) {
        case Tipo::entero: std::snprintf(t, sizeof t, L_("a whole number from %.0f to %.0f"), p.menor, p.mayor); break;
        case Tipo::impar: std::snprintf(t, sizeof t, L_("an odd whole number from %.0f to %.0f"), p.menor, p.mayor); break;
        case Tipo::real: std::snprintf(t, sizeof t, L_("a number from %g to %g"), p.menor, p.mayor); break;
        case Tipo::positivo: std::snprintf(t, sizeof t, L_("a number above 0, to %g"), p.mayor); break;
        case Tipo::pesos: std::snprintf(t, sizeof t, "%s", L_("optional: one weight a place, comma-separated")); break;
        // Both modes are named and mayor is left out, because this text is also needed before the
        // mode is known.
        case Tipo::nivel:
            std::snprintf(t, sizeof t, L_("a whole number from %.0f to 15 with 16 colours, to 255 with 256"), p.menor);
            break;
        case Tipo::columnas:
            std::snprintf(t, sizeof t, "%s", L_("16 whole numbers from 0 to 15, comma-separated"));
            break;
    }
    return t;
}

// Tests one value at a time; each number of a list goes through here. The length of lists and the
// relations between parameters belong to comprueba.
bool en_rango(const Parametro& p, double v) {
    switch (p.tipo) {
        case Tipo::entero:
        case Tipo::nivel:
        case Tipo::columnas: return v == std::floor(v) && v >= p.menor && v <= p.mayor;
        // The remainder by 2 is 1 for 7 and 0 for 8. Testing for "not 0" rather than for 1 would
        // hold for negative odd numbers too, whose remainder is -1.
        case Tipo::impar: return v == std::floor(v) && v >= p.menor && v <= p.mayor && std::fmod(v, 2.0) != 0.0;
        case Tipo::positivo: return v > 0 && v <= p.mayor;
        // The real numbers and the weights, which need not be whole.
        default: return v >= p.menor && v <= p.mayor;
    }
}

// "x1,y1,x2,y2" inside the picture, not empty.
bool rectangulo_de(const std::string& s, int r[4]) {
    int n = 0;
    char resto = 0;
    // The last %c catches anything after the fourth number: "0,0,10,10" converts four fields,
    // "0,0,10,10x" five, and "0,0,10" three, so just the first passes. %n is not counted as a
    // field. r may be partly written when this fails.
    if (std::sscanf(s.c_str(), "%d,%d,%d,%d%n%c", &r[0], &r[1], &r[2], &r[3], &n, &resto) != 4) return false;
    // Right and bottom are excluded, so 320 and 200 are allowed and 0,0,1,1 is a single pixel. The
    // strict comparisons between the sides keep out empty and reversed rectangles.
    return 0 <= r[0] && r[0] < r[2] && r[2] <= 320 && 0 <= r[1] && r[1] < r[3] && r[3] <= 200;
}

// The rectangle arrives relative to the picture, while the image keeps it offset by its own x1,
// y1: with x1 at 16, columns 0 to 320 become 16 to 336. The image must therefore have its place
// before this is called.
void pon_rectangulo(imagenes* i, const int r[4]) {
    i->x11 = static_cast<int16_t>(i->x1 + r[0]);
    i->y11 = static_cast<int16_t>(i->y1 + r[1]);
    i->x22 = static_cast<int16_t>(i->x1 + r[2]);
    i->y22 = static_cast<int16_t>(i->y1 + r[3]);
}

// The checks the menus make once the numbers are typed, and those of the
// filters' memory, before anything runs.
bool comprueba(const Operacion& op, const Aplicacion& a, std::string* por_que) {
    const std::string nombre = op.nombre;
    // Returns false so that each check can refuse with a single return statement; the operation's
    // name is put in front of the reason.
    auto rechaza = [&](const std::string& t) {
        *por_que = nombre + ": " + t;
        return false;
    };
    // Stops at the shorter of the two counts: weights that were not given have nothing to check.
    for (size_t i = 0; i < op.parametros.size() && i < a.valores.size(); ++i) {
        const Parametro& p = op.parametros[i];
        if (p.tipo != Tipo::pesos) continue;
        // In each row that takes weights, the size is the first parameter.
        const int t = entero(a, 0);
        // Size 3 wants 9 weights for a square kernel, but 3 in each of media-separada's two lists.
        const size_t quiere = static_cast<size_t>(nombre == "media-separada" ? t : t * t);
        if (a.valores[i].size() != quiere)
            return rechaza(texto(L_("%s takes %d weights for size %d"), p.nombre, static_cast<int>(quiere), t));
        // The sum is asked of the square kernels alone. Nine weights of 0.11 add up to 0.99 and
        // pass; nine of 0.12 give 1.08 and are refused.
        if (nombre != "media-separada") {
            // Added in long double but rounded to float at each step, so the order of the weights
            // can change the last digits. The small margin above 1 lets such rounding through.
            float total = 0.0f;
            for (double w : a.valores[i]) total = static_cast<float>(static_cast<long double>(total) + static_cast<float>(w));
            // As the kernel dialog's Ok asks.
            if (static_cast<long double>(total) - 1 > 0.00001 || total < 0.9)
                return rechaza(L_("the weights must add up to 0.9 .. 1"));
        }
    }
    // Parsing takes a list of any length; the closure reads 16 places, so the count must be
    // settled here.
    if (nombre == "curva-libre" && a.valores[0].size() != 16)
        return rechaza(L_("columnas takes 16 numbers, one a column"));
    // The dialogs keep their selectors in this order.
    auto orden = [&](size_t i, size_t j) { return a.valores[i][0] <= a.valores[j][0]; };
    auto fuera = [&](size_t i, size_t j) {
        return rechaza(texto(L_("%s must not be above %s"), op.parametros[i].nombre, op.parametros[j].nombre));
    };
    // The indices are places in the table's rows. For curva-umbral 1 and 2 are L and H: with L =
    // 12 and H = 3 it answers that L must not be above H. Equal values pass. Curves with several
    // pairs report the first one out of order.
    if (nombre == "curva-umbral" && !orden(1, 2)) return fuera(1, 2);
    if (nombre == "curva-escalones" && !orden(0, 1)) return fuera(0, 1);
    if (nombre == "curva-escalones" && !orden(1, 2)) return fuera(1, 2);
    if (nombre == "curva-escalones" && !orden(3, 4)) return fuera(3, 4);
    if ((nombre == "curva-estirar" || nombre == "curva-tramos") && !orden(0, 1)) return fuera(0, 1);
    if (nombre == "curva-tramos" && !orden(2, 3)) return fuera(2, 3);
    if (nombre == "muestreo" && entero(a, 0) != 2 && entero(a, 0) != 4 && entero(a, 0) != 8)
        return rechaza(L_("celda is 2, 4 or 8"));
    // For size 3 the window has 9 values, so a k of 10 is refused.
    if (nombre == "k-vecinos" && entero(a, 1) > entero(a, 0) * entero(a, 0))
        return rechaza(texto(L_("vecinos must be from 1 to tamaño x tamaño (%d)"), entero(a, 0) * entero(a, 0)));
    // tam_gauss gives 0 for a kernel that does not fit. Its second argument must be the one the
    // filter itself uses, 2 for the square kernel and 1 for the separate one.
    if ((nombre == "gaussiana-2d" || nombre == "gaussiana-sep") && tam_gauss(real(a, 0), nombre == "gaussiana-2d" ? 2 : 1) == 0)
        return rechaza(L_("desviación gives a kernel wider than the picture"));
    return true;
}

// The menus' refusals in the command line's words; another stands as the
// screen has it.
std::string en_ordenes(const std::string& pantalla) {
    // Pairs of a screen message and its command-line wording. The screen text arrives in the
    // language chosen, so the key is translated before it is compared; a message reworded
    // elsewhere has to be reworded here as well, or it falls through unchanged.
    static const std::pair<const char*, const char*> kRechazos[] = {
        {N_("La selección ha de tener menos de 182 puntos de ancho"), LN_("the selection must be under 182 pixels wide")},
        {N_("La selección está vacía"), LN_("the selection is empty")},
        {N_("La selección está vacía: no hay niveles que tratar"), LN_("the selection is empty: no levels to work on")},
        {N_("La desviación pedida es 0: no hay normal posible"), LN_("the deviation asked for is 0: no normal is possible")},
        {N_("La desviación de la imagen es 0: no hay ganancia posible"),
         LN_("the selection's deviation is 0: no gain is possible")},
        {N_("El kernel gaussiano no cabe en la imagen"), LN_("the Gaussian kernel does not fit in the picture")},
        {N_("No hay memoria para esta operación: queda anulada"), LN_("not enough memory for it")},
    };
    for (const auto& [es, en] : kRechazos)
        if (pantalla == _(es)) return L_(en);
    return pantalla;
}

// The operations part is drawn from the table, so a new row appears by itself; the options and
// exit statuses are fixed text and must be kept in step by hand.
void lista() {
    std::printf("%s", L_("pictool apply OPERATION [numbers] [options] INPUT OUTPUT\n\n"
                "Each operation of the workbench's menus, with the pixels the menus give. INPUT\n"
                "is read by its content (VEV, TGA, ILBM, PNG) and reduced to the mode's greys\n"
                "as a load is; OUTPUT is a PNG when its name ends in .png, else a VEV. The\n"
                "source is the upper slot; the result is what the menus leave in the lower\n"
                "slot (the noise and the palettes: the upper one), from an empty slot.\n\n"
                "Options:\n"
                "  --seleccion X1,Y1,X2,Y2  the source's selection (default 0,0,320,200;\n"
                "                           right and bottom excluded)\n"
                "  --destino X1,Y1,X2,Y2    the zooms' target in the result (default the whole)\n"
                "  --seed N                 the noise's seed, 0 to 4294967295 (default: the\n"
                "                           clock, fixed headless)\n"
                "  --colores 16|256         the display mode (with --no-show, 256 by default)\n"
                "  --no-show                show nothing and wait for no key (PIC_NO_SHOW=1)\n"
                "  --ajustar, --recortar    an INPUT that is not 320 x 200 scaled to fit inside\n"
                "                           it (a black border) or to fill it (the centre\n"
                "                           kept); without either it is refused\n\n"
                "Operations:\n"));
    for (const Operacion& op : tabla_operaciones()) {
        std::string linea = std::string("  ") + op.nombre;
        for (const Parametro& p : op.parametros)
            linea += opcional(p) ? std::string(" [") + p.nombre + "]" : std::string(" ") + p.nombre;
        if (op.opciones & kDestino) linea += " [--destino X1,Y1,X2,Y2]";
        if (op.opciones & kSemilla) linea += " [--seed N]";
        std::printf("%s\n      %s; %s%s\n", linea.c_str(), L_(op.que_hace), op.menu,
                    op.opciones & kSolo16 ? L_(" (16 colours only)") : "");
        for (const Parametro& p : op.parametros) {
            // Padded by characters, not bytes ("tamaño").
            std::string nombre = p.nombre;
            // In UTF-8 the bytes after a character's first have 10 as their top bits, so bytes
            // outside that pattern count the characters. "tamaño" is 7 bytes but 6 characters and
            // gets 5 spaces to fill 11 columns; a name of 11 or more gets one.
            size_t letras = 0;
            for (char ch : nombre) letras += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            nombre.append(letras < 11 ? 11 - letras : 1, ' ');
            // The cell's range alone would read as any whole number from 2 to 8, so the three
            // sizes comprueba accepts are spelled out.
            const std::string r = p.tipo == Tipo::entero && std::string(op.nombre) == "muestreo" ? L_("2, 4 or 8") : rango(p);
            std::printf("      %s %s%s\n", nombre.c_str(), p.opcional ? L_("optional: ") : "", r.c_str());
        }
    }
    std::printf("%s", L_("\nExit status: 0 written, 1 a file could not be read or written, 2 a wrong\n"
                         "command line or an operation the menus refuse for the picture (nothing\n"
                         "written).\n"));
    std::fflush(stdout);
}

// Ends the process with the wrong-usage status, so callers may go on as if the tested condition
// held. Once a graphics mode is up, modo_texto has to come first.
[[noreturn]] void mal(const std::string& por_que) {
    std::fprintf(stderr, L_("pictool apply: %s (see pictool apply --list)\n"), por_que.c_str());
    std::exit(kSalidaUso);
}

}  // namespace

// Exact match, case included; null when there is no such name. The row belongs to the static table
// and must not be freed.
const Operacion* operacion(const std::string& nombre) {
    for (const Operacion& op : tabla_operaciones())
        if (nombre == op.nombre) return &op;
    return nullptr;
}

// The names in table order, copied, so the caller may keep or change them.
std::vector<std::string> operaciones() {
    std::vector<std::string> v;
    for (const Operacion& op : tabla_operaciones()) v.emplace_back(op.nombre);
    return v;
}

// Turns the words after the operation's name into values and two file names. Options may stand
// anywhere among them. False comes with the reason in *por_que, and then *a may be half filled.
// Rectangles and seed that are not given keep what *a held on entry. Nothing here depends on the
// display mode.
bool lee_aplicacion(const Operacion& op, const std::vector<std::string>& args, Aplicacion* a,
                    std::vector<std::string>* ficheros, std::string* por_que) {
    std::vector<std::string> sueltos;
    const std::string nombre = op.nombre;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        const bool con_valor = s == "--seleccion" || s == "--destino" || s == "--seed";
        // Tested once for the three options, which is what makes the args[++i] below stay inside
        // the list.
        if (con_valor && i + 1 >= args.size()) {
            *por_que = texto(L_("%s takes a value"), s.c_str());
            return false;
        }
        if (s == "--seleccion" || s == "--destino") {
            if (s == "--destino" && !(op.opciones & kDestino)) {
                *por_que = texto(L_("%s takes no --destino"), nombre.c_str());
                return false;
            }
            // Written straight into the Aplicacion. Any operation takes a selection, but just the
            // zooms a target.
            if (!rectangulo_de(args[++i], s == "--seleccion" ? a->seleccion : a->destino)) {
                *por_que = texto(L_("%s takes X1,Y1,X2,Y2 with 0 <= X1 < X2 <= 320 and 0 <= Y1 < Y2 <= 200"), s.c_str());
                return false;
            }
        } else if (s == "--seed") {
            double v = 0;
            if (!(op.opciones & kSemilla)) {
                *por_que = texto(L_("%s takes no --seed"), nombre.c_str());
                return false;
            }
            // numero must run first, since it sets v for the tests that follow. The upper limit is
            // the largest 32-bit unsigned number, which a double holds exactly.
            if (!numero(args[++i], &v) || v != std::floor(v) || v < 0 || v > 4294967295.0) {
                *por_que = L_("--seed takes a whole number from 0 to 4294967295");
                return false;
            }
            a->semilla = static_cast<long>(v);
        } else {
            // Whatever is not one of the three options counts as a number or a file name, so
            // negative numbers such as -45 need no special care.
            sueltos.push_back(s);
        }
    }
    size_t obligados = 0;
    for (const Parametro& p : op.parametros) obligados += !opcional(p);
    // The 2 are the file names. efecto-esfera needs x and y and may take radio, so 4 or 5 loose
    // words are right. This test also keeps the subtraction for dados from wrapping below zero.
    if (sueltos.size() < obligados + 2 || sueltos.size() > op.parametros.size() + 2) {
        std::string forma = nombre;
        for (const Parametro& p : op.parametros) {
            forma.append(opcional(p) ? " [" : " ").append(p.nombre).append(opcional(p) ? "]" : "");
        }
        *por_que = texto(L_("%s takes: %s INPUT OUTPUT"), nombre.c_str(), forma.c_str());
        return false;
    }
    // The last two words are the files, whatever they look like; those before them fill the
    // parameters from the left.
    const size_t dados = sueltos.size() - 2;
    // An Aplicacion used before would otherwise keep its old numbers in front of the new ones.
    a->valores.clear();
    for (size_t i = 0; i < dados; ++i) {
        const Parametro& p = op.parametros[i];
        std::vector<double> v;
        size_t desde = 0;
        const std::string& s = sueltos[i];
        // Takes one piece per turn. "0.5,0.25" gives the piece at 0 to 3, then desde = 4 and the
        // rest. A parameter that is no list finds no comma, so the whole word must be one number
        // and the loop runs once.
        for (;;) {
            const size_t coma = lista_de(p) ? s.find(',', desde) : std::string::npos;
            double x = 0;
            if (!numero(s.substr(desde, coma == std::string::npos ? std::string::npos : coma - desde), &x) ||
                !en_rango(p, x)) {
                *por_que = texto(L_("%s: %s must be %s, not %s"), nombre.c_str(), p.nombre, rango(p).c_str(), s.c_str());
                return false;
            }
            v.push_back(x);
            if (coma == std::string::npos) break;
            desde = coma + 1;
        }
        // Each entry holds at least one value, since the loop above leaves only after storing one.
        // entero and real count on that when they read the first.
        a->valores.push_back(v);
    }
    ficheros->assign(sueltos.end() - 2, sueltos.end());
    // Last, because these checks compare parameters with each other and need them all in place.
    return comprueba(op, *a, por_que);
}

// Runs an operation on images already set up. Expects values accepted by lee_aplicacion and a
// display mode already chosen, since COLORES is consulted. The result is i1 or i2, still owned by
// the caller, or null with the reason in *por_que.
const imagenes* aplica(const Operacion& op, const Aplicacion& a, imagenes* i1, imagenes* i2, std::string* por_que) {
    if ((op.opciones & kSolo16) && COLORES == 256) {
        *por_que = texto(L_("%s: not for 256 colours (%s)"), op.nombre, _("Filtro no disponible para 256 colores"));
        return nullptr;
    }
    const std::string nombre = op.nombre;
    // Before anything else uses the images: the memory check below and the operations take the
    // working area from them. Without --destino the target is the default one.
    pon_rectangulo(i1, a.seleccion);
    pon_rectangulo(i2, a.destino);
    // The filters that hold their window in the far heap, as the menus
    // refuse a size it cannot hold.
    std::optional<Rango> filtro;
    if (nombre == "mediana") filtro = Rango::mediana;
    if (nombre == "moda") filtro = Rango::moda;
    if (nombre == "k-vecinos") filtro = Rango::k_vecinos;
    // The first number is the window's size in all three. Checked here and not in comprueba
    // because the need depends on the image and its selection.
    if (filtro && !cabe_en_memoria(mayor_reserva(*filtro, *i1, entero(a, 0)))) {
        *por_que = texto(L_("%s: no memory for that size"), nombre.c_str());
        return nullptr;
    }
    for (size_t i = 0; i < op.parametros.size() && i < a.valores.size(); ++i) {
        const Parametro& p = op.parametros[i];
        // With 16 colours the highest level is 15, so a T of 200, accepted while reading the
        // command line, is refused here.
        if (p.tipo == Tipo::nivel && entero(a, i) > COLORES - 1) {
            *por_que = texto(L_("%s: %s must be %s, not %d"), nombre.c_str(), p.nombre, rango(p).c_str(), entero(a, i));
            return nullptr;
        }
    }
    // The seed is global. It is saved and put back below so that one run's --seed does not carry
    // over to later noise.
    const long antes = semilla_ruido;
    if (op.opciones & kSemilla) semilla_ruido = a.semilla;
    // A message that would wait for a key is the menus' refusal: the first
    // one is told instead, and nothing is written.
    static std::string rechazo;
    // The text is static so that the lambda below can reach it without a capture; it therefore
    // outlives the call and must be emptied of an earlier run's refusal.
    rechazo.clear();
    mensaje_sin_espera = [](const char* t) {
        if (rechazo.empty()) rechazo = t;
    };
    const imagenes* r = op.corre(i1, i2, a);
    // Taken away as soon as the operation ends, so that later messages are no longer swallowed.
    mensaje_sin_espera = nullptr;
    semilla_ruido = antes;
    // A message counts as refusal even with an image returned, as filtro hands back i2 in any
    // case. Null without a message is told as a lack of memory.
    if (!rechazo.empty() || r == nullptr) {
        *por_que = nombre + ": " + (rechazo.empty() ? L_("no memory for it") : en_ordenes(rechazo));
        return nullptr;
    }
    return r;
}

// The command line is settled before graphics start, so a mistake there leaves screen and files
// untouched. What depends on the mode or the picture is refused later by aplica, still before the
// output is written.
int aplica_main(int argc, char* argv[]) {
    // First of all, so that the messages that follow come out in the language chosen.
    if (!elige_idioma(argc, argv)) mal(L_(kSinLengua));
    std::vector<std::string> args;
    Pedidos pedidos;
    pedidos.sin_mostrar = sin_mostrar_por_entorno();
    // 0 stands for no mode asked for. The environment is read first and --colores later, so the
    // option wins; a PIC_COLORES that is set but empty counts as absent.
    int16_t colores = 0;
    if (const char* e = std::getenv("PIC_COLORES"); e != nullptr && *e != '\0') {
        if (std::strcmp(e, "16") != 0 && std::strcmp(e, "256") != 0) mal(texto(L_("PIC_COLORES=\"%s\": expected 16 or 256"), e));
        colores = static_cast<int16_t>(std::atoi(e));
    }
    // Turned off by a lone "--": the words after it are passed on without being taken for options
    // in this loop.
    bool opciones = true;
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        if (opciones && s == "--") {
            opciones = false;
        } else if (opciones && (s == "--list" || s == "--help")) {
            lista();
            return kSalidaBien;
        } else if (opciones && s == "--no-show") {
            pedidos.sin_mostrar = true;
        } else if (opciones && ajuste_de(s.c_str()) != Ajuste::Ninguno) {
            // The same option twice is harmless; the two different ones are refused.
            if (pedidos.ajuste != Ajuste::Ninguno && pedidos.ajuste != ajuste_de(s.c_str()))
                mal(L_("--ajustar and --recortar exclude each other"));
            pedidos.ajuste = ajuste_de(s.c_str());
        } else if (opciones && s.rfind("--lang", 0) == 0 && (s.size() == 6 || s[6] == '=')) {
            // "--lang" alone has its value in the next word, which is skipped so that it is not
            // taken for the operation; "--lang=" carries it along.
            if (s.size() == 6) ++i;   // chosen above
        } else if (opciones && s.rfind("--colores", 0) == 0) {
            // Accepts "--colores=16", with the value from character 10 on, or the next word. When
            // there is none, the empty text fails the test below.
            const std::string v = s.size() > 9 && s[9] == '=' ? s.substr(10) : (i + 1 < argc ? argv[++i] : "");
            if (v != "16" && v != "256") mal(L_("--colores takes 16 or 256"));
            colores = static_cast<int16_t>(std::atoi(v.c_str()));
        } else if (opciones && s.rfind("--", 0) == 0 && s != "--seleccion" && s != "--destino" && s != "--seed") {
            // The three options named in the condition are let through: lee_aplicacion reads them,
            // as it knows which operation takes them.
            mal(texto(L_("unknown option %s"), s.c_str()));
        } else {
            args.push_back(s);
        }
    }
    if (args.empty()) mal(L_("an operation is missing"));
    const Operacion* op = operacion(args[0]);
    if (op == nullptr) mal(texto(L_("no operation %s"), args[0].c_str()));
    Aplicacion a;
    std::vector<std::string> ficheros;
    std::string por_que;
    if (!lee_aplicacion(*op, std::vector<std::string>(args.begin() + 1, args.end()), &a, &ficheros, &por_que)) mal(por_que);
    // Both pointers borrow from ficheros, which must stay unchanged until the end.
    const char* entrada = ficheros[0].c_str();
    const char* salida = ficheros[1].c_str();
    // Asked before anything is opened, so that the source is not overwritten by its own result.
    // Being the same file is left to dos::same_file rather than to comparing the two names.
    if (dos::same_file(entrada, salida)) {
        std::printf(_("No se puede escribir el fichero %s: es el fichero de entrada\n"), salida);
        std::fflush(stdout);
        return kSalidaFallo;
    }

    // Set before the graphics start just below.
    colores_pedidos = colores;
    std::memset(tabla, 0, sizeof tabla);
    if (pedidos.sin_mostrar) arranca_sin_mostrar();
    else inicializa_graficos();
    // Leaves with the success status, having read and written nothing.
    if (COLORES == 0) return kSalidaBien;   // no graphics mode was chosen
    guardarPaletas();
    // The greys are the starting palette; a palette operation may replace them later, during
    // aplica.
    Grises();
    imagenes i1, i2;
    imagen_imagen(&i1, 1, "Noname.vev", 0);
    imagen_imagen(&i2, 2, "Noname.vev", 0);
    imagen_nombra(&i1, entrada);
    const int8_t tipo = tipo_imagen(entrada);
    i1.tipo = tipo > 0 ? tipo : int16_t{0};
    // Both slots start black, so what the operation does not write comes out the same on each run
    // instead of holding leftovers.
    std::memset(i1.buffer, 0, kTamImagen);
    std::memset(i2.buffer, 0, kTamImagen);
    // A negative type sends the file through mira_VEV first, and it is read only if that finds
    // nothing wrong. The image itself keeps 0 as its type in that case.
    Lectura leida = tipo < 0 ? mira_VEV(entrada) : Lectura::Leida;
    if (leida == Lectura::Leida) leida = imagen_lee(i1, entrada, pedidos.ajuste);
    if (leida != Lectura::Leida) return fallo(_("No se puede leer el fichero"), entrada, lectura_texto(leida));
    // After reading and before the operation, so that the filters and tables work on levels of the
    // current mode.
    imagen_convierte(i1);
    i1.activa = 1;

    // The operations ring the console's bell with their messages (the time
    // a filter took): a run that shows nothing keeps its output clean.
    std::fflush(stdout);
    // A second descriptor for the real output, kept to restore it afterwards. It is -1 when the
    // run is shown or dup fails, and then nothing is redirected.
    const int consola = pedidos.sin_mostrar ? ::dup(1) : -1;
    if (consola >= 0) {
        // If the null device cannot be opened the output simply stays where it was; the restoring
        // below does no harm.
        if (std::FILE* nada = std::fopen("/dev/null", "w")) {
            ::dup2(::fileno(nada), 1);
            // Closes just the stream's own descriptor; 1 is a duplicate by now and stays open on
            // the null device.
            std::fclose(nada);
        }
    }
    const imagenes* r = aplica(*op, a, &i1, &i2, &por_que);
    // Before the descriptor is put back: text still in the buffer would otherwise reach the real
    // output after all.
    std::fflush(stdout);
    if (consola >= 0) {
        ::dup2(consola, 1);
        ::close(consola);
    }
    if (r == nullptr) {
        // Back to text first, so that the reason is printed on a readable screen; mal then ends
        // the process with nothing written.
        modo_texto();
        mal(por_que);
    }
    // r decides which slot is saved: the source's for noise and palettes, the second one for the
    // rest.
    const Motivo escrito = graba_salida(salida, r->buffer);
    // A failed write does not return at once: the result is still shown, and the function ends
    // through termina as usual.
    if (escrito != Motivo::Ninguno) fallo_pendiente(_("No se puede escribir el fichero"), salida, motivo_texto(escrito));
    if (!pedidos.sin_mostrar) {
        // The result alone, where the viewer shows a picture.
        GRaton::OcultaCursor();
        // The whole screen is blanked and the picture drawn before the palette is faded in, then a
        // key is awaited.
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, getmaxx(), getmaxy());
        showVEV(16, 26, r->buffer);
        fadein(paletaactiva, 0);
        getch();
    }
    return termina();
}
