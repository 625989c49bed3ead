#include "workbench/imagen_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/leerform.h"
#include "levels/histogr.h"
#include "screen/disco.h"
#include "mesa_pc.h"

using namespace mesa_test;

namespace {

class ImagenMenu : public MesaPorModo {
protected:
    // A click of `boton` at (x, y) handed to the menu of slot `en`.
    static void clic(imagenes* en, imagenes* otra, int x, int y, int boton = 1) {
        raton_boton = static_cast<int16_t>(boton);
        raton_posx = static_cast<int16_t>(x);
        raton_posy = static_cast<int16_t>(y);
        imagen_menu(en, otra);
    }
};

// What one click opens, by where it falls and what the slot holds: the
// box of the screen that the open menu covers (none: nothing opened).
TEST_P(ImagenMenu, TheClickDecidesWhatOpens) {
    struct Caso {
        bool activa;
        int x, y, boton;
        Caja abierto;   // x2 < 0: nothing opens
    };
    const Caso casos[] = {
        {true, 330, 100, 1, {}},                       // on the dividing column
        {true, 329, 100, 1, {329, 100, 509, 260}},     // picture: "Imagen", 7 options of 16
        {true, 331, 100, 1, {331, 100, 501, 280}},     // panel: "Histograma", 8 of 15
        {true, 100, 26, 1, {}},                        // the band's top row is outside it
        {true, 100, 225, 1, {100, 225, 280, 385}},
        {false, 100, 100, 1, {100, 100, 280, 140}},    // empty slot: one option
        {false, 400, 100, 1, {}},                      // empty slot's panel
        {false, 100, 100, 0, {}},                      // no selection in an empty slot
    };
    for (const Caso& c : casos) {
        arranca("snap abierto.png\npress right\n");
        if (c.activa) con_imagen(sup());
        const pc::Frame antes = pantalla();
        clic(sup(), inf(), c.x, c.y, c.boton);
        const bool abrio = std::filesystem::exists("abierto.png");
        EXPECT_EQ(abrio, c.abierto.x2 >= 0) << c.x << "," << c.y;
        if (abrio) {
            EXPECT_EQ(cambios(antes, lee_snap("abierto.png")), c.abierto) << c.x << "," << c.y;
        }
        EXPECT_EQ(pantalla().pixels, antes.pixels) << "a cancelled menu leaves the screen as it was";
        std::filesystem::remove("abierto.png");
    }
}

TEST_P(ImagenMenu, ATgaLoadedIntoTheLowerSlot) {
    // The list holds "." and the file: its name is clicked twice.
    const std::string guion = elige({"Leer de Fichero", "Leer *.TGA", "CARTA.TGA"}) + "press left\n";
    arranca(guion);
    std::filesystem::copy_file(datos() / "samples" / "carta.tga", carpeta_.ruta("CARTA.TGA"));
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    clic(inf(), sup(), 100, 300);

    std::vector<uint8_t> esperado(64000);
    DACcolor paleta[256];
    leerTGA("CARTA.TGA", esperado.data(), paleta);
    convertColores(esperado.data());
    EXPECT_EQ(pixeles(inf()), esperado);
    EXPECT_EQ(inf()->tipo, 1);
    EXPECT_EQ(inf()->activa, 1);
    EXPECT_STREQ(inf()->file, "C:\\CARTA.TGA");
    EXPECT_STREQ(nombre2.texto, inf()->file) << "the label shows the new name";
    EXPECT_STREQ(nombre1.texto, "FOTO.VEV");
    EXPECT_EQ(inf()->x11, inf()->x1);
    EXPECT_EQ(inf()->y11, inf()->y1);
    EXPECT_EQ(inf()->x22, inf()->x2);
    EXPECT_EQ(inf()->y22, inf()->y2);

    // The busy pointer stays.
    std::vector<uint8_t> ocupado(1024);
    lee_de_disco("icons.zph", ocupado.data(), 1024, 3);
    EXPECT_EQ(std::memcmp(buff_raton, ocupado.data(), 1024), 0);

    // Shown with its histogram; the upper slot is untouched.
    const pc::Frame despues = pantalla();
    EXPECT_EQ(getpixel(16 + 40, 253 + 70), esperado[70 * 320 + 40]);
    const Caja caja = cambios(antes, despues);
    EXPECT_GE(caja.y1, 232) << "the label and the lower slot change, nothing above";
    EXPECT_GT(caja.x2, 342) << "the panel got the histogram";
}

TEST_P(ImagenMenu, APngLoadedThroughTheLastKindOfFile) {
    // "Leer *.PNG      ", the last kind: the list holds "." and the PNG alone.
    arranca(elige({"Leer de Fichero", "Leer *.PNG", "CARTA.PNG"}) + "press left\n");
    std::filesystem::copy_file(datos() / "samples" / "carta.tga", carpeta_.ruta("CARTA.TGA"));
    std::filesystem::copy_file(datos() / "samples" / "carta.png", carpeta_.ruta("CARTA.PNG"));
    clic(sup(), inf(), 100, 100);
    std::vector<uint8_t> esperado(64000);
    DACcolor paleta[256];
    ASSERT_EQ(leerPNG("CARTA.PNG", esperado.data(), paleta), Lectura::Leida);
    convertColores(esperado.data());
    EXPECT_EQ(pixeles(sup()), esperado);
    EXPECT_EQ(sup()->tipo, 3);
    EXPECT_STREQ(sup()->file, "C:\\CARTA.PNG");
}

TEST_P(ImagenMenu, GivingUpTheLoadRedrawsOnlyTheHistogram) {
    // Cancelled in the file manager.
    arranca(elige({"Leer de Fichero", "Leer *.VEV"}) + "press right\n");
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    const imagenes registro = *sup();
    const std::vector<uint8_t> imagen = pixeles(sup());
    setfillstyle(SOLID_FILL, NEGRO);
    bar(350, 30, 579, 220);   // the chart scribbled over
    clic(sup(), inf(), 100, 100);
    EXPECT_EQ(cambios(antes, pantalla()), Caja{});
    EXPECT_EQ(pixeles(sup()), imagen);
    EXPECT_STREQ(sup()->file, registro.file);
    EXPECT_EQ(sup()->activa, 1);
}

TEST_P(ImagenMenu, AFileTheReaderRefusesLeavesTheSlotAndSaysWhy) {
    struct Caso {
        const char* fichero;
        const char* mascara;
        std::string contenido;
    };
    const Caso casos[] = {
        {"MALA.TGA", "Leer *.TGA", "hola\n"},
        {"CORTA.LBM", "Leer *.LBM", "FORM"},   // cut after its first identifier
    };
    for (const Caso& c : casos) {
        arranca(elige({"Leer de Fichero", c.mascara, c.fichero}) + "press left\nsnap mensaje.png\nkey space\n");
        std::ofstream(carpeta_.ruta(c.fichero), std::ios::binary) << c.contenido;
        con_imagen(sup());
        const pc::Frame antes = pantalla();
        const imagenes registro = *sup();
        const std::vector<uint8_t> imagen = pixeles(sup());
        clic(sup(), inf(), 100, 100);
        EXPECT_EQ(pixeles(sup()), imagen) << c.fichero;
        EXPECT_STREQ(sup()->file, registro.file) << c.fichero;
        EXPECT_EQ(sup()->tipo, registro.tipo) << c.fichero;
        EXPECT_EQ(sup()->activa, 1) << c.fichero;
        EXPECT_STREQ(nombre1.texto, "FOTO.VEV") << "the label is put back";
        const Caja linea = cambios(antes, lee_snap("mensaje.png"));
        EXPECT_GE(linea.y2, 464) << c.fichero << ": the reason is on the message line";
        std::filesystem::remove("mensaje.png");
        std::filesystem::remove(carpeta_.ruta(c.fichero));
    }
}

// With the palette of pictures a read draws the background again: what
// it covered comes back, the other slot always, the clicked one when the
// file is refused.
TEST_P(ImagenMenu, ALoadWithThePaletteOfPicturesRedrawsWhatTheBackgroundCovered) {
    struct Caso {
        const char* fichero;
        bool leible;
    };
    for (const Caso& c : {Caso{"CARTA.TGA", true}, Caso{"MALA.TGA", false}}) {
        // The file's name clicked twice; a key for the refusal.
        arranca(elige({"Leer de Fichero", "Leer *.TGA", c.fichero}) + "press left\n" + (c.leible ? "" : "key space\n"));
        if (c.leible) std::filesystem::copy_file(datos() / "samples" / "carta.tga", carpeta_.ruta(c.fichero));
        else std::ofstream(carpeta_.ruta(c.fichero), std::ios::binary) << "hola\n";
        con_imagen(sup());
        con_imagen(inf(), 5, "OTRA.VEV");
        activa_paleta_imagen = 1;
        clic(sup(), inf(), 100, 100);
        ASSERT_EQ(sup()->activa, 1);
        // Drawn again by hand, each slot must look as the menu left it.
        for (imagenes* i : {sup(), inf()}) {
            const pc::Frame dejada = pantalla();
            muestra_con_histograma(i);
            EXPECT_EQ(cambios(dejada, pantalla()), Caja{}) << c.fichero << (i == sup() ? ": upper" : ": lower");
        }
    }
}

TEST_P(ImagenMenu, EachPaletteAndTheFlagForLoads) {
    struct Caso {
        const char* opcion;
        const DACcolor* paleta;
        int tipo, flag;
    };
    const Caso casos[] = {{"Paleta grises", paletagris, 0, 0},
                          {"Paleta color", paletacolor, 1, 0},
                          {"Paleta imagen", paletaimagen, 2, 1},
                          {"Paleta gradac", paletagradac, 3, 0}};
    for (const Caso& c : casos) {
        arranca(elige({"Paleta", c.opcion}));
        con_imagen(sup());
        con_imagen(inf(), 3);
        activa_paleta_imagen = static_cast<int8_t>(1 - c.flag);
        clic(sup(), inf(), 100, 100);
        EXPECT_EQ(TIPOPALETA, c.tipo) << c.opcion;
        EXPECT_EQ(activa_paleta_imagen, c.flag) << c.opcion;
        DACcolor dac[256];
        getpaleta(dac);
        for (int e = 0; e < 256; ++e)   // a fade in ends at 31/32
            ASSERT_EQ(dac[e].G, paletaactiva[e].G * 31 / 32) << c.opcion << " entry " << e;
        // Both pictures shown again in the new colours, over a fresh background.
        EXPECT_EQ(getpixel(20, 30), sup()->buffer[4 * 320 + 4]);
        EXPECT_EQ(getpixel(20, 257), inf()->buffer[4 * 320 + 4]);
        EXPECT_EQ(getpixel(12, 22), NEGRO);
    }
}

TEST_P(ImagenMenu, CancellingTheSubmenusChangesNothing) {
    // Each leaves when its menu is cancelled.
    for (const char* op : {"Leer de Fichero", "Paleta", "Animar Registros", "Efectos"}) {
        arranca(pulsa(op) + "press right\n");
        con_imagen(sup());
        con_imagen(inf(), 5, "OTRA.VEV");
        const pc::Frame antes = pantalla();
        const std::vector<uint8_t> a = pixeles(sup()), b = pixeles(inf());
        clic(sup(), inf(), 100, 100);
        EXPECT_EQ(pantalla().pixels, antes.pixels) << op;
        EXPECT_EQ(pixeles(sup()), a);
        EXPECT_EQ(pixeles(inf()), b);
        EXPECT_STREQ(inf()->file, "OTRA.VEV") << op;
    }
}

TEST_P(ImagenMenu, ARightClickSelectsInAPictureOnly) {
    arranca("move 150 120\npress left\n");
    con_imagen(sup());
    raton_boton = 0;
    raton_posx = 100;
    raton_posy = 100;
    pc::machine().mouse().host_move(100, 100);
    imagen_menu(sup(), inf());
    EXPECT_EQ(sup()->x11, 100);
    EXPECT_EQ(sup()->y11, 100);
    EXPECT_EQ(sup()->x22, 150);
    EXPECT_EQ(sup()->y22, 120);

    // On the panel, a right click does nothing.
    raton_posx = 400;
    imagen_menu(sup(), inf());
    EXPECT_EQ(sup()->x22, 150);
}

INSTANTIATE_TEST_SUITE_P(Modos, ImagenMenu, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
