/*
 * Drives the filter and noise menus of the upper picture with scripted clicks and typed numbers,
 * then looks at both slots. The filters read the clicked picture and store their result in the
 * other slot, which takes the source's name, while the noises change the clicked picture itself.
 * corre plays a whole script, so the checks after it see the state that run left. The tests run in
 * 16 and in 256 colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filters/filtrop.h"
#include "mesa_pc.h"
#include "workbench/imagen_menu.h"

using namespace mesa_test;

namespace {

class FiltrosMenu : public MesaPorModo {
protected:
    // The same filter called directly on copies, as the menu should have.
    std::vector<uint8_t> esperado(void (*filtro)(imagenes, imagenes*, int), int k) {
        // Copying a record copies its buffer pointer too, so both get buffers of their own and the
        // slots keep what the menu made. The fill with light grey matters: the filter does not
        // write the border its window cannot reach, and those pixels are compared as well.
        imagenes a = *sup(), b = *inf();
        std::vector<uint8_t> fa = fuente_, fb(64000);
        a.buffer = fa.data();
        b.buffer = fb.data();
        std::fill(fb.begin(), fb.end(), CLARO);
        filtro(a, &b, k);
        return fb;
    }
};

TEST_P(FiltrosMenu, TheMedianOfAnOddSizeIsStoredInTheOtherSlot) {
    corre(elige({"Transformar", "Filtros", "Mediana"}) + numero("3"));
    EXPECT_EQ(pixeles(sup()), fuente_);
    EXPECT_EQ(pixeles(inf()), esperado(filtro_mediana, 3));
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
    EXPECT_EQ(inf()->activa, 1);
    // The lower picture starts at (16, 253) on the screen, so this is its pixel (50, 50), at 50 *
    // 320 + 50 = 16050 in the buffer.
    EXPECT_EQ(getpixel(16 + 50, 253 + 50), inf()->buffer[50 * 320 + 50]) << "shown";
}

TEST_P(FiltrosMenu, KNearestRunsWhenTheCountFitsTheWindow) {
    // 9 is the largest count a 3 x 3 window allows, so this tries the limit itself.
    corre(elige({"Transformar", "Filtros", "k-vecinos"}) + numero("3") + numero("9"));
    EXPECT_NE(pixeles(inf()), destino_);
    EXPECT_EQ(inf()->buffer[0], CLARO) << "the border the window does not reach";
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
}

TEST_P(FiltrosMenu, NoiseChangesTheSourceAndNeverTheDestination) {
    for (const char* tipo : {"Uniforme [0,n] Sustivo", "Uniforme [0,n] Aditivo", "Uniforme [-n,n] Sustitutivo",
                             "Uniforme [-n,n] Aditivo", "Gaussiano [-n,n] Sustitutivo", "Gaussiano [-n,n] Aditivo"}) {
        std::string g = elige({"Transformar", "Ruido", tipo}) + numero("3") + numero("50");
        if (tipo[0] == 'G') g += numero("1.5");   // the deviation
        corre(g);
        EXPECT_EQ(pixeles(inf()), destino_) << tipo;
        EXPECT_STREQ(inf()->file, "OTRA.VEV");
        EXPECT_NE(pixeles(sup()), fuente_) << tipo;
        EXPECT_EQ(getpixel(16 + 10, 26 + 10), sup()->buffer[10 * 320 + 10]) << "the source shown again";
    }
}

TEST_P(FiltrosMenu, ACancelledSizeGoesToTheKernelDialogAsZero) {
    // The size cancelled: the dialog is asked for a 0 x 0 kernel, refuses
    // it, and nothing is filtered.
    corre(elige({"Transformar", "Filtros", "Media", "Normal", "Personalizado"}) + "press right\nkey x\n");
    EXPECT_EQ(pixeles(inf()), destino_);
    const std::vector<unsigned> visto = linea_mensaje();
    EXPECT_EQ(visto, linea_con("El tamaño del kernel ha de estar entre 3 y 11"));
}

TEST_P(FiltrosMenu, AKernelTypedInTheKernelDialog) {
    // Size 3; the dialog's OK with its nine weights of 1/9.
    corre(elige({"Transformar", "Filtros", "Media", "Normal", "Personalizado"}) + numero("3") + pulsa("Ok"));
    EXPECT_NE(pixeles(inf()), destino_);
    EXPECT_EQ(inf()->buffer[0], CLARO) << "the border the kernel does not reach";
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
}

TEST_P(FiltrosMenu, AGaussianKernelOfAnyDeviationFits) {
    // Deviation 5: a 21 x 21 kernel, more than the 300 coefficients of old.
    corre(elige({"Transformar", "Filtros", "Gaussiana 2d"}) + numero("5"));
    EXPECT_NE(pixeles(inf()), destino_);
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
}

INSTANTIATE_TEST_SUITE_P(Modos, FiltrosMenu, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
