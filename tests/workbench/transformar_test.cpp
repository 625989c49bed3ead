/*
 * Drives the Transformar and Efectos menus with scripted keys and clicks, and checks what a
 * refused, cancelled or oversized request leaves behind. All tests but one hand their script to
 * corre and then look at the pictures, the file name or the screen; the remaining one sets up the
 * workbench itself so that the destination starts empty. The number of script lines read is a
 * second witness: it tells whether a question was asked or a key awaited. Each test runs once in
 * 16 and once in 256 colours.
 */
#include "workbench/transformar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levels/histogr.h"
#include "mesa_pc.h"
#include "platform/input.h"
#include "workbench/imagen_menu.h"

using namespace mesa_test;

namespace {

// Each event is one line ending in a newline, so this count equals leidas() exactly when the run
// has consumed the whole script. A smaller leidas() means that the operation ended before taking
// all its events.
size_t lineas(const std::string& guion) { return static_cast<size_t>(std::count(guion.begin(), guion.end(), '\n')); }
size_t leidas() { return pc::machine().input().line_number(); }

class Transformar : public MesaPorModo {
protected:
    // Call it after corre, since it compares against the state held in the fixture. A negative x2
    // means that no pixel changed; otherwise the changed box must begin at row 464 or below, where
    // the message line is. The name is checked too, because an operation that writes a result
    // renames the destination even if the pixels happen to agree.
    void ambas_intactas(const std::string& caso) {
        EXPECT_EQ(pixeles(sup()), fuente_) << caso;
        EXPECT_EQ(pixeles(inf()), destino_) << caso;
        EXPECT_STREQ(inf()->file, "OTRA.VEV") << caso;
        const Caja c = cambios(antes_, pantalla());
        EXPECT_TRUE(c.x2 < 0 || c.y1 >= 464) << caso << ": only the message line may change, not " << c;
    }
};

TEST_P(Transformar, RefusedNumbers) {
    struct Caso {
        std::string menus;     // Transformar, Filtros, ...
        const char* numeros;   // typed on the keypad, "\n" an Enter
        const char* mensaje;
    };
    const char* impar = "El tamaño del kernel ha de ser impar";
    const char* limites = "Tamaño del kernel fuera de límites";
    const char* dialogo = "El tamaño del kernel ha de estar entre 3 y 11";
    const std::string filtros = elige({"Transformar", "Filtros"}), ruido = elige({"Transformar", "Ruido"});
    // Each newline in numeros answers one question, so "3\n10\n0\n" gives n = 3, 10 per cent and
    // deviation 0, and only the last is refused. For the neighbours, "3\n10\n" asks for 10 out of
    // a 3 x 3 window, which holds 9. As a signed 16-bit number, 40001 would be 40001 - 65536 =
    // -25535.
    const Caso casos[] = {
        {filtros + pulsa("Mediana"), "4\n", impar},
        {filtros + pulsa("Moda"), "\n", impar},                   // size 0
        {filtros + pulsa("Mediana"), "40001\n", limites},         // a negative size, once in 16 bits
        // Windows whose blocks the far heap cannot give (65 535 bytes at most).
        {filtros + pulsa("Mediana"), "185\n", "No hay memoria para ese tamaño: el mayor es 181"},
        {filtros + pulsa("Moda"), "183\n", "No hay memoria para ese tamaño: el mayor es 181"},
        {filtros + pulsa("k-vecinos"), "129\n", "No hay memoria para ese tamaño: el mayor es 127"},
        {filtros + pulsa("k-vecinos"), "199\n", "No hay memoria para ese tamaño: el mayor es 127"},
        // Noise: the Gaussian counts in one block, a percentage, a bell.
        {ruido + pulsa("Gaussiano [-n,n] Sustitutivo"), "16384\n", "Parámetro n fuera de límites: de 0 a 16383"},
        {ruido + pulsa("Uniforme [0,n] Sustivo"), "3\n101\n", "Porcentaje a contaminar fuera de límites: de 0 a 100"},
        {ruido + pulsa("Gaussiano [-n,n] Aditivo"), "3\n10\n0\n",
         "La desviación de la Gaussiana ha de ser mayor que 0"},
        {filtros + pulsa("k-vecinos"), "3\n10\n", "Número de vecinos erroneo"},
        {filtros + pulsa("k-vecinos"), "6\n", impar},   // the check comes before k
        {filtros + elige({"Media", "Optimizada"}), "8\n", "El Tamaño del Kernel ha de ser impar"},
        // The kernel dialog refuses the size itself, plain or separable.
        {filtros + elige({"Media", "Normal", "Personalizado"}), "13\n", dialogo},
        {filtros + elige({"Media", "Separada", "Personalizado"}), "2\n", dialogo},
    };
    for (const Caso& c : casos) {
        std::string guion = c.menus;
        // Enter has an event line of its own, while other characters go through teclas one at a
        // time: "13\n" becomes the events for 1, those for 3, then "key enter".
        for (const char* t = c.numeros; *t != '\0'; ++t) guion += *t == '\n' ? "key enter\n" : teclas(std::string(1, *t));
        guion += "key x\n";   // the refusal waits for a key
        corre(guion);
        ambas_intactas(c.numeros);
        const std::vector<unsigned> visto = linea_mensaje();
        EXPECT_EQ(visto, linea_con(c.mensaje)) << c.numeros;
        // If the refusal returned without waiting, "key x" would stay unread and the count would
        // fall short.
        EXPECT_EQ(leidas(), lineas(guion)) << c.numeros << ": the key was taken";
    }
}

// A window too large for the picture needs no memory: the destination is
// cleared and nothing is computed, as for any size.
TEST_P(Transformar, AWindowLargerThanThePictureClearsTheDestination) {
    // 201 is odd and just over the 200 rows of the picture, so neither the parity check nor the
    // memory limit of 181 stops it, although 185 is refused. The new file name below shows that
    // the cleared picture counts as a result.
    corre(elige({"Transformar", "Filtros", "Mediana"}) + numero("201"));
    EXPECT_EQ(pixeles(inf()), std::vector<uint8_t>(64000, CLARO));
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
}

// While a number is typed, the message line tells its range.
TEST_P(Transformar, TheNoiseNumbersShowTheirRange) {
    struct Caso {
        const char* tipo;
        std::string antes;   // numbers typed before the one looked at
        const char* rango;
    };
    const Caso casos[] = {
        {"Uniforme [0,n] Sustivo", "", "Parámetro n: de 0 a 32767. Intro acepta, Esc anula"},
        {"Gaussiano [-n,n] Sustitutivo", "", "Parámetro n: de 0 a 16383. Intro acepta, Esc anula"},
        {"Uniforme [0,n] Aditivo", numero("3"), "Porcentaje a contaminar: de 0 a 100. Intro acepta, Esc anula"},
        {"Gaussiano [-n,n] Aditivo", numero("3") + numero("10"), "Desviación de la Gaussiana: mayor que 0. Intro acepta, Esc anula"},
    };
    for (const Caso& c : casos) {
        // The picture of the screen is taken while the question is still open; the right press
        // then cancels it so that the run can end.
        corre(elige({"Transformar", "Ruido", c.tipo}) + c.antes + "snap rango.png\npress right\n");
        const pc::Frame visto = lee_snap("rango.png");
        // The expected line is drawn by the program's own mensaje, after the run, so the
        // comparison does not depend on the font or the colours of the mode.
        mensaje(c.rango, 1);
        const pc::Frame esperado = pantalla();
        // Cuts out columns 15 to 566 of rows 464 to 471, 552 x 8 pixels. The rest is left out
        // because one frame has the question open and the other does not.
        auto linea = [](const pc::Frame& f) {
            std::vector<uint32_t> v;
            for (int y = 464; y <= 471; ++y)
                for (int x = 15; x <= 566; ++x) v.push_back(f.pixels[static_cast<size_t>(y * f.width + x)]);
            return v;
        };
        EXPECT_EQ(linea(visto), linea(esperado)) << c.rango;
        // Without this, a later case whose snap failed could read the picture of the case before
        // it.
        std::filesystem::remove("rango.png");
    }
}

TEST_P(Transformar, StatisticalFiltersAreRefusedIn256ColoursWithoutAsking) {
    for (const char* filtro : {"Sigma", "Dif. Estad."}) {
        // In 16 colours the size is asked: cancelled here.
        const std::string guion = elige({"Transformar", "Filtros", filtro}) + "press right\n";
        corre(guion);
        ambas_intactas(filtro);
        // One script serves both modes, but its last line is used only where the size is asked; in
        // 256 colours the refusal neither asks nor waits for a key.
        if (COLORES == 256) {
            const std::vector<unsigned> visto = linea_mensaje();
            EXPECT_EQ(visto, linea_con("Filtro no disponible para 256 colores"));
            EXPECT_EQ(leidas(), lineas(guion) - 1) << "nothing was asked, the cancel is left";
        } else {
            EXPECT_EQ(leidas(), lineas(guion)) << "the size was asked";
        }
    }
}

// The noise script answers the first question with 5, so its cancel falls on the second; in the
// other two the cancel meets the first question.
TEST_P(Transformar, ACancelledNumberEndsTheOperation) {
    // Noise, its second number; the Gaussian of the filters; the mean
    // without a kernel.
    for (auto menus : {elige({"Transformar", "Ruido", "Uniforme [0,n] Sustivo"}) + numero("5"),
                       elige({"Transformar", "Filtros", "Gaussiana 2d"}),
                       elige({"Transformar", "Filtros", "Media", "Optimizada"})}) {
        corre(menus + "press right\n");
        ambas_intactas(menus);
    }
}

// An empty destination becomes a picture only when something was written
// to it: never through a cancel or a refusal.
TEST_P(Transformar, WhatWritesNothingLeavesAnEmptyDestinationEmpty) {
    struct Seleccion {
        int x1, y1, x2, y2;   // of the source, picture coordinates
    };
    struct Caso {
        const char* nombre;
        std::string guion;
        Seleccion seleccion;
        const char* mensaje;   // left on the message line, or null
    };
    // x2 and y2 lie one past the last point: 0 to 320 is the full width, and 10 to 10 in the cases
    // below is a width of zero.
    const Seleccion toda{0, 0, 320, 200};
    // The disc and the lens wait for a key after refusing a width of 200, hence their "key x". The
    // empty selection is refused without waiting, so its script ends with the menu choice.
    const Caso casos[] = {
        {"zoom menu cancelled", elige({"Transformar", "Zoom"}) + "press right\n", toda, nullptr},
        {"zoom of an empty selection", elige({"Transformar", "Zoom", "Zoom Vecino"}), {10, 10, 10, 50},
         "La selección está vacía"},
        {"sampling cancelled", elige({"Transformar", "Muestreo"}) + "press right\n", toda, nullptr},
        {"rotation cancelled", elige({"Transformar", "Rotaciones"}) + "press right\n", toda, nullptr},
        {"disc refused", elige({"Efectos", "Giro de grados"}) + "key x\n", {0, 0, 200, 100},
         "La selección ha de tener menos de 182 puntos de ancho"},
        {"lens refused", elige({"Efectos", "Esfera ( lupa )"}) + "key x\n", {0, 0, 200, 100},
         "La selección ha de tener menos de 182 puntos de ancho"},
    };
    for (const Caso& c : casos) {
        arranca(c.guion);
        con_imagen(sup());
        selecciona(sup(), c.seleccion.x1, c.seleccion.y1, c.seleccion.x2, c.seleccion.y2);
        // Taken after the source and its selection are in place, so that whatever they draw is not
        // counted as a change made by the menu.
        const pc::Frame antes = pantalla();
        const std::vector<uint8_t> vacia = pixeles(inf());
        // Stands in for a left click at (100, 100), inside the upper picture, since imagen_menu is
        // called directly and not from the main loop.
        raton_boton = 1;
        raton_posx = raton_posy = 100;
        imagen_menu(sup(), inf());
        // An inactive slot, the name Noname.vev and unchanged pixels together mean that the
        // destination is still empty; checking only one would miss a half-made picture.
        EXPECT_EQ(inf()->activa, 0) << c.nombre;
        EXPECT_STREQ(inf()->file, "Noname.vev") << c.nombre;
        EXPECT_EQ(pixeles(inf()), vacia) << c.nombre;
        const Caja cambio = cambios(antes, pantalla());
        EXPECT_TRUE(cambio.x2 < 0 || cambio.y1 >= 464) << c.nombre << ": only the message line may change, not " << cambio;
        if (c.mensaje != nullptr) {
            const std::vector<unsigned> visto = linea_mensaje();
            EXPECT_EQ(visto, linea_con(c.mensaje)) << c.nombre;
        }
        EXPECT_EQ(leidas(), lineas(c.guion)) << c.nombre;
    }
}

TEST_P(Transformar, CancelledRotationsAndSamplingRedrawTheDestination) {
    for (const char* menu : {"Muestreo", "Rotaciones"}) {
        pc::Frame limpia;
        // The function passed to corre keeps the clean screen and then paints black over the 320 x
        // 200 picture and its chart. Only a redraw of both can bring the clean screen back, so a
        // cancel that merely returned would fail here.
        corre(elige({"Transformar", menu}) + "press right\n", 100, 100, [&] {
            limpia = pantalla();
            setfillstyle(SOLID_FILL, NEGRO);
            bar(16, 253, 335, 452);   // the destination picture and chart scribbled over
            bar(350, 253, 579, 452);
        });
        // Stricter than ambas_intactas: the whole screen must match, message line included.
        EXPECT_EQ(cambios(limpia, pantalla()), Caja{}) << menu;
        EXPECT_STREQ(inf()->file, "OTRA.VEV");
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, Transformar, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
