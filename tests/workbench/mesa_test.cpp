/*
 * Plays scripts of clicks, keys and file drops into the workbench's main loop and checks what they
 * leave in the two slots, on the screen, on disk and in the count of tones. A test first starts a
 * machine with its script, then fills the slots, because each start empties them, and only then
 * runs the loop, which reads the script. Screens are compared as the rectangle that differs
 * between two frames, an empty one meaning no change. The undo tests also bracket changes by hand
 * or send keys straight to the key handler, without the loop.
 */
#include "screen/disco.h"
#include "workbench/mesa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/leerform.h"
#include "input/timer.h"
#include "mesa_pc.h"
#include "platform/frame_scale.h"
#include "platform/input.h"
#include "screen/buffer.h"

using namespace mesa_test;

namespace {

class Bucle : public MesaPorModo {
protected:
    // The loop until the script runs out.
    void hasta_el_final() {
        // The script running out throws out of the loop, and that is the expected end here. A
        // plain return is what a "Yes" to the quit question gives, so it counts as a failure.
        try {
            mesa_bucle(&mesa_);
            ADD_FAILURE() << "the loop ended";
        } catch (const pc::InputExhausted&) {
        }
    }
};

TEST_P(Bucle, LeftButtonOpensTheMenusRightButtonSelects) {
    // The right press closes the menu opened by the left click. The second click, with the right
    // button, sets one corner of the selection at (120, 80), and the left press after the move
    // sets the other at (200, 150).
    arranca("click 100 100 left\nsnap menu.png\npress right\nclick 120 80 right\nmove 200 150\npress left\n");
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    hasta_el_final();
    // Only the menu's own box, its top left corner at the click, may differ from the screen before
    // it.
    EXPECT_EQ(cambios(antes, lee_snap("menu.png")), (Caja{100, 100, 280, 260}));
    EXPECT_EQ(sup()->x11, 120);
    EXPECT_EQ(sup()->y11, 80);
    EXPECT_EQ(sup()->x22, 200);
    EXPECT_EQ(sup()->y22, 150);
    EXPECT_EQ(raton_boton, 0);
}

TEST_P(Bucle, AClickOutsideBothBandsDoesNothing) {
    // The pictures are 200 rows high from y = 26 and y = 253, so they cover 26 to 225 and 253 to
    // 452. The clicks at 10, 238 and 470 fall above, between and below them.
    arranca("click 100 10 left\nwait 50\nclick 100 238 left\nwait 50\nclick 600 470 right\n");
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    hasta_el_final();
    EXPECT_EQ(cambios(antes, pantalla()), Caja{});
}

// The keypad and the kernel dialog confine the pointer to their window;
// the next click must still land where it is made.
TEST_P(Bucle, AfterATypedNumberTheNextClickLandsWhereItIsMade) {
    struct Caso {
        const char* nombre;
        std::string pasos;
    };
    // One typed number, two in a row, and a number followed by a dialog closed with its button:
    // each leaves the pointer's confinement by another way.
    const Caso casos[] = {
        {"Mediana", elige({"Transformar", "Filtros", "Mediana"}) + numero("3")},
        {"k-vecinos", elige({"Transformar", "Filtros", "k-vecinos"}) + numero("3") + numero("5")},
        {"Media Normal",
         elige({"Transformar", "Filtros", "Media", "Normal", "Personalizado"}) + numero("3") + pulsa("Ok")},
    };
    for (const Caso& c : casos) {
        // Then a selection dragged in the lower picture, by its corners.
        arranca("click 100 100 left\n" + c.pasos + "click 60 400 right\nmove 200 420\npress left\n");
        con_imagen(sup());
        // The seed 7 shifts the bands, so the two pictures differ: the first pixel is level 0 in
        // the upper one and 7 here.
        con_imagen(inf(), 7, "OTRA.VEV");
        hasta_el_final();
        // Selections are kept in screen coordinates, so the corners must equal the script's
        // positions exactly; a pointer still confined to a window would give others.
        EXPECT_EQ((std::vector<int>{inf()->x11, inf()->y11, inf()->x22, inf()->y22}),
                  (std::vector<int>{60, 400, 200, 420}))
            << c.nombre;
    }
}

// The pointer is shown from the start, and however long the clock ticks
// and menus open under it, the pictures on the screen stay what the slots hold.
TEST_P(Bucle, ThePointerIsShownFromTheStartAndNeverPaintedIntoThePictures) {
    arranca("move 100 100\nwait 1500\nclick 100 100 left\nwait 500\npress right\nmove 200 150\nwait 1500\n"
            "click 100 300 left\nmove 150 320\nwait 1500\npress right\nwait 1500\n");
    con_imagen(sup());
    con_imagen(inf(), 7, "OTRA.VEV");
    intercepta();
    hasta_el_final();
    restaura();
    EXPECT_TRUE(pc::pointer_for(pc::machine().vga(), pc::machine().mouse()).shown);
    // Pixel p of a slot lies at column p % 320 and row p / 320 from its corner. The mask keeps the
    // bits the mode can show: with 256 levels it is 255 and leaves the byte whole.
    for (const imagenes* i : {sup(), inf()})
        for (int p = 0; p < 64000; ++p)
            ASSERT_EQ(getpixel(i->x1 + p % 320, i->y1 + p / 320), i->buffer[p] & (COLORES - 1)) << p;
}

// Wherever a result comes from, the slot's name, its label and the name
// its export takes agree on what it holds.
TEST_P(Bucle, AResultLandsUnderTheSourceNameOnLabelAndExport) {
    const std::string pasos[] = {
        elige({"Transformar", "Filtros", "Mediana"}) + numero("3"),
        elige({"Transformar", "Rotaciones", "Rotar 90"}),
        elige({"Transformar", "Muestreo", "Muestreo de 2x2"}),
        elige({"Efectos", "Cilindro Vertical"}) + "key x\n",   // ended by a key
    };
    for (const std::string& c : pasos) {
        // After the operation the pointer moves over the lower slot, where the result is, and "p"
        // exports that slot under the name it now holds.
        arranca("click 100 100 left\n" + c + "move 100 300\nkey p\n");
        con_imagen(sup());
        con_imagen(inf(), 7, "OTRA.VEV");
        hasta_el_final();
        EXPECT_STREQ(inf()->file, "FOTO.VEV") << c;
        EXPECT_STREQ(nombre2.texto, "FOTO.VEV") << c;
        EXPECT_TRUE(std::filesystem::exists("FOTO.png")) << c;
        EXPECT_FALSE(std::filesystem::exists("OTRA.png")) << c;
        // The folder outlives the pass. Left there, this file would satisfy the next pass's check
        // even if that pass had exported nothing under the name.
        std::filesystem::remove("FOTO.png");
    }
}

// Want of memory inside an operation refuses it: the session goes on, both
// slots and the screen as they were.
TEST_P(Bucle, AnOperationShortOfMemoryIsRefusedAndTheSessionGoesOn) {
    // Gaussian noise over 32 767 levels: its map fits, its counts then do not.
    arranca("click 100 100 left\n" + elige({"Transformar", "Ruido", "Gaussiano [-n,n] Sustitutivo"}) + numero("16383") +
            numero("10") + numero("1") + "snap rechazo.png\nkey x\nclick 60 400 right\nmove 200 420\npress left\n");
    con_imagen(sup());
    con_imagen(inf(), 7, "OTRA.VEV");
    const pc::Frame antes = pantalla();
    const std::vector<uint8_t> arriba = pixeles(sup()), abajo = pixeles(inf());
    std::vector<void*> retenidos;
    // With n = 16383 the range [-n, n] has 2 * 16383 + 1 = 32767 levels; this much room must take
    // their map but not their counts.
    constexpr unsigned long kLibres = 100000;
    while (farcoreleft() > kLibres + 60000) retenidos.push_back(farmalloc(60000));
    // Takes what the 60000-byte blocks left above kLibres, at most another 60000. With 190000 free
    // the loop takes one block, leaving about 130000, and this one takes the last 30000. The
    // subtraction is unsigned, so at least kLibres must still be free here.
    retenidos.push_back(farmalloc(farcoreleft() - kLibres));
    hasta_el_final();
    for (void* b : retenidos) farfree(b);
    EXPECT_EQ(pixeles(sup()), arriba);
    EXPECT_EQ(pixeles(inf()), abajo);
    const Caja c = cambios(antes, lee_snap("rechazo.png"));
    // x2 >= 0 asks that something did change, and y1 >= 464 that nothing above the message line
    // did.
    EXPECT_TRUE(c.x2 >= 0 && c.y1 >= 464) << "only the message line changes, not " << c;
    // This selection was made after the refusal, which shows that the loop was still taking input.
    EXPECT_EQ((std::vector<int>{inf()->x11, inf()->y11, inf()->x22, inf()->y22}), (std::vector<int>{60, 400, 200, 420}));
}

TEST_P(Bucle, UndoGivesTheChangedSlotBackAndRedoPutsTheChangeBack) {
    // A mirror writes the empty lower slot.
    const std::string espejo = "click 100 100 left\n" + elige({"Transformar", "Rotaciones", "Espejo Verti"});
    // The control keys and the letters do the same work: the second pair undoes and redoes the
    // mirror once more, so the loop ends with the change in place.
    arranca(espejo + "snap hecho.png\nkey ctrl-z\nsnap deshecho.png\nkey ctrl-y\nsnap rehecho.png\nkey u\nkey U\n");
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    hasta_el_final();
    EXPECT_EQ(inf()->activa, 1) << "redone";
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
    // Undone, the lower slot was empty again and drawn as such.
    EXPECT_EQ(cambios(antes, lee_snap("deshecho.png")), Caja{});
    EXPECT_EQ(cambios(lee_snap("hecho.png"), lee_snap("rehecho.png")), Caja{});
    EXPECT_EQ(pitidos(), 0);
}

TEST_P(Bucle, ThirtyTwoChangesOfBothSlotsAreUndoneAndRedoneInOrder) {
    // 40 changes: the last 32 come back, newest first, then go forward
    // again; one undo too many and one redo too many sound the tone.
    constexpr int kCambios = 40, kPasos = Deshacer::kPasos;
    arranca();
    con_imagen(sup());
    struct Estado {
        std::vector<uint8_t> arriba, abajo;
        int16_t x11;
        int8_t activa;
        pc::Frame pantalla;
    };
    std::vector<Estado> estados;
    auto toma = [&] { estados.push_back({pixeles(sup()), pixeles(inf()), inf()->x11, inf()->activa, pantalla()}); };
    // The state before any change goes in first, so estados[n] is the state after n changes.
    toma();
    for (int k = 0; k < kCambios; ++k) {
        // Each change stands between antes and despues, which see the slots before and after it;
        // together they record one step.
        mesa_.deshacer.antes(mesa_.superior, mesa_.inferior);
        // The upper slot, the lower one, or both: a pixel, the selection.
        if (k % 3 != 1) sup()->buffer[k * 7] = static_cast<uint8_t>(sup()->buffer[k * 7] + 1);
        // By k % 3, a change touches the upper slot alone (0), the lower alone (1) or both (2).
        if (k % 3 != 0) {
            inf()->buffer[k * 11] = static_cast<uint8_t>(k);
            inf()->activa = 1;
            inf()->x11 = static_cast<int16_t>(inf()->x1 + k);
        }
        // Writing to the buffers does not touch the screen, so the slots are drawn again before
        // toma keeps the frame.
        for (imagenes* i : {sup(), inf()})
            if (i->activa == 1) muestra_con_histograma(i);
        mesa_.deshacer.despues(mesa_.superior, mesa_.inferior);
        toma();
    }
    auto es = [&](size_t n, const char* como) {
        const Estado& e = estados[n];
        EXPECT_EQ(pixeles(sup()), e.arriba) << como << n;
        EXPECT_EQ(pixeles(inf()), e.abajo) << como << n;
        EXPECT_EQ(inf()->x11, e.x11) << como << n;
        EXPECT_EQ(inf()->activa, e.activa) << como << n;
        EXPECT_EQ(cambios(e.pantalla, pantalla()), Caja{}) << como << n;
    };
    for (int k = 1; k <= kPasos; ++k) {
        // 26 is the code of Ctrl-Z, taking turns with 'u'. The steps go back through states 39
        // down to 8.
        ASSERT_TRUE(mesa_tecla(&mesa_, k % 2 ? 'u' : 26));
        es(static_cast<size_t>(kCambios - k), "undone to ");
    }
    // The step too many: state 8 must stay, and the tone sounds.
    mesa_tecla(&mesa_, 'u');
    es(static_cast<size_t>(kCambios - kPasos), "nothing older than ");
    for (int k = kPasos - 1; k >= 0; --k) {
        // 25 is the code of Ctrl-Y. As k falls from 31 to 0, the states run from 9 up to 40.
        mesa_tecla(&mesa_, k % 2 ? 'U' : 25);
        es(static_cast<size_t>(kCambios - k), "redone to ");
    }
    mesa_tecla(&mesa_, 'U');
    EXPECT_EQ(pitidos(), 2);
    // A change after an undo forgets what could be redone.
    mesa_tecla(&mesa_, 'u');
    mesa_.deshacer.antes(mesa_.superior, mesa_.inferior);
    sup()->buffer[5] = static_cast<uint8_t>(sup()->buffer[5] + 1);
    mesa_.deshacer.despues(mesa_.superior, mesa_.inferior);
    EXPECT_FALSE(mesa_.deshacer.rehacible());
}

TEST_P(Bucle, UndoPutsBackPictureSelectionAndLabel) {
    arranca("key u\n");
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    const imagenes registro = *sup();
    const std::vector<uint8_t> imagen = pixeles(sup());
    mesa_.deshacer.antes(mesa_.superior, mesa_.inferior);
    for (int p = 0; p < 64000; ++p) sup()->buffer[p] = static_cast<uint8_t>(p % 3);
    sup()->x11 = 40;
    imagen_cambia(sup(), "OTRO.TGA", 1);
    sup()->activa = 1;
    mesa_.deshacer.despues(mesa_.superior, mesa_.inferior);
    hasta_el_final();
    EXPECT_EQ(pixeles(sup()), imagen);
    EXPECT_EQ(sup()->x11, registro.x11);
    // The change had set the kind to 1; 0 is what con_imagen gave the slot.
    EXPECT_EQ(sup()->tipo, 0);
    EXPECT_STREQ(sup()->file, "FOTO.VEV");
    EXPECT_STREQ(nombre1.texto, "FOTO.VEV");
    EXPECT_EQ(cambios(antes, pantalla()), Caja{});
}

TEST_P(Bucle, AFileDroppedOnASlotLoadsIntoItAsTheDialogLoads) {
    // By the names the program is given, kinds told by content.
    const std::string tga = "carta.tga", png = "una carta";
    arranca("drop 100 100 " + tga + "\ndrop 400 300 " + png + "\nsnap cargadas.png\n" +
            "drop 100 5 " + tga + "\n" +          // on no slot: the tone
            "drop 100 100 nota.txt\nkey x\n" +   // refused, the key ends it
            "key u\n");
    std::filesystem::copy_file(datos() / "samples" / "carta.tga", carpeta_.ruta(tga));
    std::filesystem::copy_file(datos() / "samples" / "carta.png", carpeta_.ruta(png));
    std::ofstream(carpeta_.ruta("nota.txt")) << "una nota\n";
    // As a load of the same file from the command line leaves it.
    imagenes otra;
    // A third picture, outside both slots, takes the reference load. Its pixels are copied out
    // before it is freed.
    imagen_imagen(&otra, 1, "Noname.vev", 0);
    mesa_carga(&otra, tga.c_str());
    const std::vector<uint8_t> esperado = pixeles(&otra);
    imagen_libera(&otra);
    mesa_redibuja(&mesa_);
    hasta_el_final();
    EXPECT_EQ(pixeles(sup()), esperado);
    EXPECT_EQ(sup()->tipo, 1);
    EXPECT_EQ(sup()->activa, 1);
    EXPECT_STREQ(sup()->file, tga.c_str());
    // Only the drop on no slot sounds; the refused text file adds no tone.
    EXPECT_EQ(pitidos(), 1);
    // The lower one as loaded, until the last key undid it: empty again.
    const pc::Frame f = lee_snap("cargadas.png");
    // The same point, (100, 100) inside each picture, read from a frame 640 pixels wide: index 353
    // * 640 + 116 = 226036 below and 126 * 640 + 116 = 80756 above.
    EXPECT_EQ(f.pixels[static_cast<size_t>((253 + 100) * 640 + 16 + 100)], f.pixels[static_cast<size_t>((26 + 100) * 640 + 16 + 100)]);
    // One undo was enough to empty it, so neither the missed drop nor the refused file had left a
    // step of its own.
    EXPECT_EQ(inf()->activa, 0);
}

TEST_P(Bucle, NothingToUndoSoundsTheTone) {
    arranca("key u\n");
    hasta_el_final();
    EXPECT_EQ(pitidos(), 1);
}

TEST_P(Bucle, HelpOpensOnF1AndLeavesTheScreenAsItWas) {
    arranca("key f1\nsnap ayuda.png\nkey x\n");
    con_imagen(sup());
    const pc::Frame antes = pantalla();
    hasta_el_final();
    EXPECT_EQ(cambios(antes, lee_snap("ayuda.png")), (Caja{80, 110, 560, 345}));
    EXPECT_EQ(cambios(antes, pantalla()), Caja{});
}

TEST_P(Bucle, PicturesNamedOnTheCommandLineByTheirContent) {
    arranca();
    std::filesystem::copy_file(datos() / "samples" / "carta.tga", carpeta_.ruta("carta.vev"));
    std::vector<uint8_t> vev(64000);
    for (int p = 0; p < 64000; ++p) vev[p] = static_cast<uint8_t>(p % COLORES);
    // The names are crossed on purpose: raw levels under .tga, and above a TGA under .vev, so
    // going by the extension would read both wrongly.
    escribe_en_disco("foto.tga", vev.data(), 64000, 0);
    mesa_carga(sup(), "carta.vev");   // a TGA, whatever its name
    mesa_carga(inf(), "foto.tga");    // a VEV
    EXPECT_EQ(sup()->tipo, 1);
    EXPECT_EQ(inf()->tipo, 0);
    std::vector<uint8_t> esperado(64000);
    DACcolor paleta[256];
    leerTGA("carta.vev", esperado.data(), paleta);
    convertColores(esperado.data());
    EXPECT_EQ(pixeles(sup()), esperado);
    EXPECT_EQ(pixeles(inf()), vev);
    EXPECT_EQ(sup()->activa, 1);
    EXPECT_STREQ(nombre2.texto, "foto.tga");
    EXPECT_EQ(getpixel(16 + 7, 253), vev[7]);
}

TEST_P(Bucle, EscapeOrClosingTheWindowAsksBeforeQuitting) {
    for (const char* pide : {"key esc\n", "close\n"}) {
        arranca(pide + pulsa("No") + pide + pulsa("Yes"));
        con_imagen(sup());
        const pc::Frame antes = pantalla();
        mesa_bucle(&mesa_);   // returns on "Yes"
        // The four lines are ask, "No", ask, "Yes". Having read all four shows that "No" kept the
        // loop running.
        EXPECT_EQ(pc::machine().input().line_number(), 4u) << pide;
        EXPECT_EQ(cambios(antes, pantalla()), Caja{}) << "the question leaves the screen as it was";
    }
}

TEST_P(Bucle, PKeyWritesTheSlotUnderThePointerAsAPngNeverOverAnother) {
    // The second "p" finds FOTO.png taken and writes FOTO-1.png; the third points at the empty
    // lower slot and writes nothing.
    arranca("move 100 100\nkey p\nkey p\nsnap guardado.png\nmove 100 300\nkey p\n");
    con_imagen(sup(), 0, "FOTO.VEV");
    hasta_el_final();
    // The message line tells what was written, then why nothing was.
    const pc::Frame sin_imagen = pantalla();
    // Writing the expected message over the screen must change no pixel, which shows that it was
    // already there. The frame has to be taken first.
    aviso("No hay imagen bajo el puntero");
    EXPECT_EQ(cambios(sin_imagen, pantalla()), Caja{});
    aviso("Guardado FOTO-1.png");
    EXPECT_EQ(cambios(lee_snap("guardado.png"), pantalla()), Caja{});
    EXPECT_TRUE(std::filesystem::exists("FOTO.png"));
    EXPECT_TRUE(std::filesystem::exists("FOTO-1.png"));
    EXPECT_EQ(pitidos(), 1) << "the lower slot is empty";
    std::vector<uint8_t> leida(64000);
    DACcolor paleta[256];
    ASSERT_EQ(leerPNG("FOTO-1.png", leida.data(), paleta), Lectura::Leida);
    EXPECT_EQ(leida, pixeles(sup()));
    for (int v = 0; v < COLORES; ++v) {
        // With 256 levels a level is its own palette index; otherwise getregistro gives the
        // register that holds its colour.
        const DACcolor esperado = COLORES == 256 ? paletaactiva[v] : paletaactiva[getregistro(static_cast<uint8_t>(v))];
        ASSERT_EQ(paleta[v].G, esperado.G) << v;
    }
}

TEST_P(Bucle, TheTitleTellsSlotPositionAndLevel) {
    arranca();
    con_imagen(sup());
    struct Caso {
        int x, y;
        const char* titulo;
    };
    char nivel[80];
    // The picture's corner is (16, 26), so the pointer at (20, 36) is over x 4, y 10, pixel 10 *
    // 320 + 4 = 3204. The bands put level 10 / 3 + 4 / 5 = 3 there.
    std::snprintf(nivel, sizeof nivel, "pictool - upper slot  x 4  y 10  level %d", sup()->buffer[10 * 320 + 4]);
    const Caso casos[] = {
        {20, 36, nivel},
        {400, 100, "pictool"},   // the panel
        {20, 300, "pictool - lower slot (empty)"},
        {20, 5, "pictool"},
    };
    for (const Caso& c : casos) {
        char t[100];
        mesa_titulo(mesa_, c.x, c.y, t, sizeof t);
        EXPECT_STREQ(t, c.titulo) << c.x << "," << c.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, Bucle, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
