/*
 * Covers windows that keep the screen beneath them, plus the message line and the fatal error
 * exit. ventana_ventana records corners, title and save name; ventana_pon saves the area as
 * vertical strips under that name and draws the window; ventana_quita puts the strips back. The
 * saved bytes can be reached or dropped by name between those two calls, which lets the tests
 * compare, damage or remove them. Overlapping windows need separate save names and must be removed
 * in the reverse of the order they were put.
 */
#include "screen/disco.h"
#include "ui/ventana.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/graton.h"
#include "palette/colores.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "tests/support/arranque.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"

using namespace prueba;

namespace {

TEST(VentanaTiras, FiveStripsTheLastTakesTheRemainder) {
    struct Caso {
        int x1, x2;
        int anchos[5];
    };
    // With w = (x2 - x1) / 5 rounded down, the first strip has w + 1 columns, the next three w,
    // and the last what remains. For 100 to 504, w is 80: 81 + 3 * 80 = 321 of 405 columns,
    // leaving 84.
    const Caso casos[] = {
        {100, 500, {81, 80, 80, 80, 80}},
        {100, 504, {81, 80, 80, 80, 84}},
        {0, 639, {128, 127, 127, 127, 131}},
        {10, 13, {1, 0, 0, 0, 3}},   // under 5 columns: the middle strips are empty
    };
    for (const Caso& c : casos) {
        ventana_tira t[5];
        ventana_tiras(c.x1, c.x2, t);
        EXPECT_EQ(t[0].x1, c.x1);
        EXPECT_EQ(t[4].x2, c.x2);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(t[k].x2 - t[k].x1 + 1, c.anchos[k]) << c.x1 << ".." << c.x2 << " strip " << k;
            // An empty strip ends one column before it starts, which gives width 0. Its own start
            // is not checked, but the strip after the empty ones must still join on.
            if (k > 0 && c.anchos[k] > 0) {
                EXPECT_EQ(t[k].x1, t[k - 1].x2 + 1) << "strips must be adjacent";
            }
        }
    }
}

class Ventana : public PorModo {};

// What a window's save file holds.
std::vector<uint8_t> guardado(const char* nombre) {
    // The pointer leads to the stored bytes themselves, so a copy is returned that later window
    // calls cannot change. When nothing is stored the expectation fails and an empty vector comes
    // back, letting the test go on without following a null pointer.
    const std::vector<uint8_t>* f = ventana_guardado(nombre);
    EXPECT_NE(f, nullptr) << nombre;
    return f != nullptr ? *f : std::vector<uint8_t>{};
}

TEST_P(Ventana, PutAndRemoveLeavesTheScreenAsItWas) {
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    // A file of the user's by that name in the current folder is not touched.
    std::ofstream("prueba.dat") << "del usuario";
    const pc::Frame antes = pantalla();
    ventanas v;
    ventana_ventana(&v, 100, 50, 504, 300, "Ventana", "prueba.dat");
    ventana_pon(v);
    EXPECT_NE(pantalla().pixels, antes.pixels);
    ventana_quita(v);
    EXPECT_EQ(pantalla().pixels, antes.pixels);
    // Five records sized for the widest strip (84 columns).
    EXPECT_EQ(guardado("prueba.dat").size(), 5u * imagesize(0, 50, 83, 300));
    // The 11 bytes of "del usuario" are still there, so the window's save went elsewhere in spite
    // of the equal name. The saved records are also still readable after ventana_quita.
    EXPECT_EQ(std::filesystem::file_size("prueba.dat"), 11u);
}

// The save file, written in one go, holds what saving the strips one record
// at a time through one strip buffer holds, narrower strips' leftover bytes
// included.
TEST_P(Ventana, SaveFileHoldsTheStripsRecordByRecord) {
    struct Caso {
        int x1, y1, x2, y2;
    };
    const Caso casos[] = {
        {100, 50, 500, 300},   // the first strip is the widest
        {100, 50, 504, 300},   // the last one is
        {10, 20, 13, 40},      // under five columns: empty strips
        {0, 0, 639, 479},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2));
        arranca(en_dialogo(GetParam()));
        fondo_variado();
        ventana_tira t[5];
        ventana_tiras(c.x1, c.x2, t);
        // Records share one size, that of the widest strip that is not empty. For 100 to 504 this
        // is the last strip, so a size taken from the first would be too small.
        unsigned tam = 0;
        for (const ventana_tira& s : t)
            if (s.x1 <= s.x2) tam = std::max(tam, imagesize(s.x1, c.y1, s.x2, c.y2));
        // The literal form: one strip buffer, a record file written record
        // by record.
        char literal[PATH_MAX];
        ASSERT_TRUE(dos::scratch_path("literal.dat", literal, sizeof literal));
        void* buffer = farmalloc(tam);
        // The strips are read before ventana_pon draws over them. The buffer is not cleared
        // between rounds: in the 100 to 500 case the 80-column strips leave the tail of the
        // 81-column one in their records.
        for (int16_t k = 0; k < 5; ++k) {
            // An empty strip writes nothing, yet k still counts it: for 10 to 13 records 0 and 4
            // are written, and the last keeps its number.
            if (t[k].x1 > t[k].x2) continue;
            getimage(t[k].x1, c.y1, t[k].x2, c.y2, buffer);
            escribe_en_disco(literal, buffer, tam, k);
        }
        farfree(buffer);
        ventanas v;
        ventana_ventana(&v, c.x1, c.y1, c.x2, c.y2, "Tiras", "tiras.dat");
        // The cases reuse one save name, so the bytes of the previous case are dropped and the
        // comparison sees what this ventana_pon stores.
        ventana_olvida("tiras.dat");
        ventana_pon(v);
        std::ifstream a(literal, std::ios::binary);
        const std::vector<uint8_t> esperado((std::istreambuf_iterator<char>(a)), {});
        const std::vector<uint8_t> hecho = guardado("tiras.dat");
        EXPECT_EQ(hecho.size(), esperado.size());
        EXPECT_TRUE(hecho == esperado);
        ventana_quita(v);
        // The next case writes to the same path; a longer file left from this one would keep old
        // records at its end.
        std::filesystem::remove(literal);
    }
}

TEST_P(Ventana, NestedWindowsRestoreInReverseOrder) {
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    const pc::Frame fondo = pantalla();
    ventanas exterior, interior;
    // The windows overlap from (200, 150) to (400, 300), so the inner save contains part of the
    // outer window. Removing the outer one first would let the inner restore paint that part back.
    ventana_ventana(&exterior, 50, 50, 400, 300, "Exterior", "fuera.dat");
    ventana_ventana(&interior, 200, 150, 550, 420, "Interior", "dentro.dat");
    ventana_pon(exterior);
    const pc::Frame con_exterior = pantalla();
    ventana_pon(interior);
    ventana_quita(interior);
    EXPECT_EQ(pantalla().pixels, con_exterior.pixels);
    ventana_quita(exterior);
    EXPECT_EQ(pantalla().pixels, fondo.pixels);
}

TEST_P(Ventana, MissingSaveFileRestoresNothing) {
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    ventanas v;
    ventana_ventana(&v, 100, 100, 300, 200, "Sin fichero", "borrado.dat");
    ventana_pon(v);
    const pc::Frame con_ventana = pantalla();
    // With its saved bytes gone, ventana_quita must leave the window drawn and return normally,
    // not treat the loss as fatal.
    ventana_olvida("borrado.dat");
    ventana_quita(v);
    EXPECT_EQ(pantalla().pixels, con_ventana.pixels);
}

// A save file damaged after the window was put: what its records hold
// soundly comes back, the rest of the window stays drawn.
TEST_P(Ventana, DamagedSaveFileRestoresOnlyItsSoundRecords) {
    struct Caso {
        const char* que;
        void (*dana)(std::vector<uint8_t>* fichero);
        bool tira0, resto;   // restored: strip 0, the other strips
    };
    // For 100 to 300 the first strip is 100 to 140, 41 columns, and the others have 40. Cutting
    // the data to the size of one 41-column image therefore keeps record 0 whole and nothing after
    // it.
    const Caso casos[] = {
        // Only strip 0 survives.
        {"short", [](std::vector<uint8_t>* f) { f->resize(imagesize(100, 100, 140, 200)); }, true, false},
        // Record 0 starts with the sound header of a 200 x 300 block, far
        // more than the record holds: it is not read past its end.
        {"header claims more",
         [](std::vector<uint8_t>* f) {
             // Taking the header from a real getimage keeps its form valid, so the size it claims
             // is the one thing that does not fit the record.
             std::vector<uint8_t> grande(imagesize(0, 0, 199, 299));
             getimage(0, 0, 199, 299, grande.data());
             std::copy(grande.begin(), grande.begin() + 8, f->begin());
         },
         false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        arranca(en_dialogo(GetParam()));
        fondo_variado();
        const pc::Frame fondo = pantalla();
        ventanas v;
        ventana_ventana(&v, 100, 100, 300, 200, "Dañado", "danado.dat");
        ventana_olvida("danado.dat");
        ventana_pon(v);
        const pc::Frame con_ventana = pantalla();
        // The pointer goes straight to the damaging function, which would follow it even if null,
        // so the test must stop here.
        ASSERT_NE(ventana_guardado("danado.dat"), nullptr);
        c.dana(ventana_guardado("danado.dat"));
        ventana_quita(v);
        const pc::Frame ahora = pantalla();
        for (int y = 100; y <= 200; ++y)
            for (int x = 100; x <= 300; ++x) {
                const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
                // Column 140 is the last of strip 0. Each side of it is expected to show either
                // the background or the window, as the case says.
                const bool vuelve = x <= 140 ? c.tira0 : c.resto;
                ASSERT_EQ(ahora.pixels[i], vuelve ? fondo.pixels[i] : con_ventana.pixels[i]) << x << "," << y;
            }
    }
}

TEST_P(Ventana, WindowPartlyOffScreenRestoresItsVisiblePart) {
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    const pc::Frame antes = pantalla();
    ventanas v;
    // Its strips end at 540, 580, 620, 660 and 700, so the screen's right edge at 639 cuts the
    // fourth and leaves the fifth wholly outside; the bottom edge at 479 cuts them too.
    ventana_ventana(&v, 500, 400, 700, 520, "Fuera", "fuera.dat");
    ventana_pon(v);
    ventana_quita(v);
    EXPECT_EQ(pantalla().pixels, antes.pixels);
}

TEST_P(Ventana, MensajeWithoutWaitLeavesTheCursorHidden) {
    arranca(en_dialogo(GetParam()));
    ASSERT_TRUE(pc::machine().mouse().visible());
    // A nonzero second argument means no wait, and line number 0 shows that no script line was
    // taken. Showing the cursor again is left to the caller.
    mensaje("Sin esperar", 1);
    EXPECT_FALSE(pc::machine().mouse().visible());
    EXPECT_EQ(pc::machine().input().line_number(), 0u);
}

TEST_P(Ventana, MensajeWaitsForOneNewKey) {
    // A plain key and an extended one: each is one key, the next stays.
    for (const char* tecla : {"b", "up"}) {
        arranca(en_dialogo(GetParam(), std::string("key ") + tecla + "\nkey c\n"));
        pc::machine().keyboard().push_char('a');   // typed before the message
        mensaje("Pulse una tecla", 0);
        EXPECT_EQ(pc::machine().input().line_number(), 1u) << tecla;
        EXPECT_EQ(getch(), 'c') << tecla;
    }
}

TEST_P(Ventana, AvisoWritesTheLineWithoutAWaitAndLeavesThePointerShown) {
    arranca(en_dialogo(GetParam()));
    mensaje("Dibuje", 1);
    // This is the reference picture. Another text is written over the line before aviso runs, so a
    // match means aviso cleared it and drew its own.
    const auto linea = captura(15, 464, 566, 471);
    // mensaje hides the cursor, so each call is paired with a show, and aviso starts with the
    // pointer visible.
    GRaton::MuestraCursor();
    mensaje("Otra cosa", 1);
    GRaton::MuestraCursor();
    aviso("Dibuje");
    EXPECT_EQ(captura(15, 464, 566, 471), linea);
    EXPECT_TRUE(pc::machine().mouse().visible());
    EXPECT_EQ(pc::machine().input().line_number(), 0u);
}

TEST_P(Ventana, MensajeReplacesThePreviousText) {
    arranca(en_dialogo(GetParam()));
    mensaje("Un texto bastante largo en la linea", 1);
    mensaje("Corto", 1);
    const auto con_dos = captura(15, 464, 566, 471);
    // The line is blacked out and "Corto" drawn alone; leftovers of the long text in the earlier
    // capture would make the two differ.
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 460, 639, 479);
    mensaje("Corto", 1);
    EXPECT_EQ(captura(15, 464, 566, 471), con_dos);
}

TEST_P(Ventana, ErrorWithNonZeroParaDoesNothing) {
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    const pc::Frame antes = pantalla();
    // Nonzero para makes the call return without drawing or taking input; the death test with 0
    // covers the fatal side.
    error("No pasa nada", 1);
    EXPECT_EQ(pantalla().pixels, antes.pixels);
    EXPECT_EQ(pc::machine().input().line_number(), 0u);
}

TEST_P(Ventana, Golden) {
    arranca(en_dialogo(GetParam()));
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, 639, 479);
    ventanas v;
    ventana_ventana(&v, 120, 80, 520, 300, "Ventana con titulo", "golden.dat");
    ventana_pon(v);
    mensaje("Mensaje en la linea de abajo", 1);
    compara_golden(pantalla(), std::string("ventana_") + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Ventana, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

TEST(VentanaDeath, ErrorClosesGraphicsPrintsAndEndsWith255) {
    Carpeta carpeta;
    // The pattern includes the newline and the bell character after the text, so both belong to
    // the expected output.
    EXPECT_EXIT(
        {
            arranca(en_dialogo(Modo::C16, "key x\n"));
            dup2(2, 1);
            error("Algo fue mal", 0);
        },
        ::testing::ExitedWithCode(255), "Error: Algo fue mal\n\a");
}

// Both refusals come from ventana_ventana, before anything is drawn by ventana_pon: first a title
// of 100 characters, then a save name of 23.
TEST(VentanaDeath, TitleThatDoesNotFitIsRefused) {
    Carpeta carpeta;
    EXPECT_EXIT(
        {
            arranca(en_dialogo(Modo::C16, "key x\n"));
            dup2(2, 1);
            ventanas v;
            ventana_ventana(&v, 0, 0, 10, 10, std::string(100, 't').c_str(), "v.dat");
        },
        ::testing::ExitedWithCode(255), "Error: .*demasiado largo");
    EXPECT_EXIT(
        {
            arranca(en_dialogo(Modo::C16, "key x\n"));
            dup2(2, 1);
            ventanas v;
            ventana_ventana(&v, 0, 0, 10, 10, "t", "un_nombre_muy_largo.dat");
        },
        ::testing::ExitedWithCode(255), "Error: .*demasiado largo");
}

TEST(VentanaDeath, NoMemoryForTheStripEndsTheProgram) {
    Carpeta carpeta;
    // Creating the window succeeds; it is ventana_pon that fails. The first strip is 41 by 101
    // pixels, over 2000 bytes at four bits a pixel, against a heap of 256.
    EXPECT_EXIT(
        {
            arranca({.modo = Modo::C16, .guion = "key x\n", .heap = 256});
            dup2(2, 1);
            ventanas v;
            ventana_ventana(&v, 100, 100, 300, 200, "T", "v.dat");
            ventana_pon(v);
        },
        ::testing::ExitedWithCode(255), "Error: Insuficiente memoria para almacenar la ventana");
}


}  // namespace
