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

size_t lineas(const std::string& guion) { return static_cast<size_t>(std::count(guion.begin(), guion.end(), '\n')); }
size_t leidas() { return pc::machine().input().line_number(); }

class Transformar : public MesaPorModo {
protected:
    void ambas_intactas(const std::string& caso) {
        EXPECT_EQ(pixeles(sup()), fuente_) << caso;
        EXPECT_EQ(pixeles(inf()), destino_) << caso;
        EXPECT_STREQ(inf()->file, "OTRA.VEV") << caso;
        const Caja c = cambios(antes_, pantalla());
        EXPECT_TRUE(c.x2 < 0 || c.y1 >= 464) << caso << ": only the message line may change, not " << c;
    }
};

TEST_P(Transformar, RefusedSizesAndNeighbourCounts) {
    struct Caso {
        std::string menus;     // Transformar, Filtros, ...
        const char* numeros;   // typed on the keypad, "\n" an Enter
        const char* mensaje;
    };
    const char* impar = "El tamaño del kernel ha de ser impar";
    const char* limites = "Tamaño del kernel fuera de límites";
    const char* dialogo = "El tamaño del kernel ha de estar entre 3 y 11";
    const std::string filtros = elige({"Transformar", "Filtros"});
    const Caso casos[] = {
        {filtros + pulsa("Mediana"), "4\n", impar},
        {filtros + pulsa("Moda"), "\n", impar},   // size 0
        {filtros + pulsa("Mediana"), "201\n", limites},
        {filtros + pulsa("k-vecinos"), "3\n10\n", "Número de vecinos erroneo"},
        {filtros + pulsa("k-vecinos"), "6\n", impar},   // the check comes before k
        {filtros + elige({"Media", "Optimizada"}), "8\n", "El Tamaño del Kernel ha de ser impar"},
        // The kernel dialog refuses the size itself, plain or separable.
        {filtros + elige({"Media", "Normal", "Personalizado"}), "13\n", dialogo},
        {filtros + elige({"Media", "Separada", "Personalizado"}), "2\n", dialogo},
    };
    for (const Caso& c : casos) {
        std::string guion = c.menus;
        for (const char* t = c.numeros; *t != '\0'; ++t) guion += *t == '\n' ? "key enter\n" : teclas(std::string(1, *t));
        guion += "key x\n";   // the refusal waits for a key
        corre(guion);
        ambas_intactas(c.numeros);
        const std::vector<unsigned> visto = linea_mensaje();
        EXPECT_EQ(visto, linea_con(c.mensaje)) << c.numeros;
        EXPECT_EQ(leidas(), lineas(guion)) << c.numeros << ": the key was taken";
    }
}

TEST_P(Transformar, StatisticalFiltersAreRefusedIn256ColoursWithoutAsking) {
    for (const char* filtro : {"Sigma", "Dif. Estad."}) {
        // In 16 colours the size is asked: cancelled here.
        const std::string guion = elige({"Transformar", "Filtros", filtro}) + "press right\n";
        corre(guion);
        ambas_intactas(filtro);
        if (COLORES == 256) {
            const std::vector<unsigned> visto = linea_mensaje();
            EXPECT_EQ(visto, linea_con("Filtro no disponible para 256 colores"));
            EXPECT_EQ(leidas(), lineas(guion) - 1) << "nothing was asked, the cancel is left";
        } else {
            EXPECT_EQ(leidas(), lineas(guion)) << "the size was asked";
        }
    }
}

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

TEST_P(Transformar, ACancelledZoomMarksTheDestinationWithoutDrawingIt) {
    corre(elige({"Transformar", "Zoom"}) + "press right\n");
    EXPECT_EQ(inf()->activa, 1);
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
    EXPECT_EQ(pixeles(inf()), destino_);
    EXPECT_EQ(cambios(antes_, pantalla()), Caja{});
    EXPECT_STREQ(nombre2.texto, "OTRA.VEV") << "the label stays";
}

TEST_P(Transformar, CancelledRotationsAndSamplingRedrawTheDestination) {
    for (const char* menu : {"Muestreo", "Rotaciones"}) {
        pc::Frame limpia;
        corre(elige({"Transformar", menu}) + "press right\n", 100, 100, [&] {
            limpia = pantalla();
            setfillstyle(SOLID_FILL, NEGRO);
            bar(16, 253, 335, 452);   // the destination picture and chart scribbled over
            bar(350, 253, 579, 452);
        });
        EXPECT_EQ(cambios(limpia, pantalla()), Caja{}) << menu;
        EXPECT_STREQ(inf()->file, "OTRA.VEV");
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, Transformar, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
