// The file-name keyboard: typing and clicking a name, the 8.3 cut, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arbol.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"

using namespace arbol_test;

namespace {

// Centre of the key that types c.
std::string tecla(char c) {
    int x = 0, y = 0;
    const char* filas[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Digits run left to right from 1 at x 91 in steps of 36, so 9 is at 379 and 0, which comes
    // after it, at 415.
    if (c == '0') {
        x = 415, y = 195;
    } else if (c >= '1' && c <= '9') {
        x = 55 + 36 * (c - '0'), y = 195;
    } else if (c == '.') {
        x = 372, y = 255;
    } else if (c == '_') {
        x = 408, y = 255;
    } else {
        // Each letter row starts 10 further right and 20 lower. S is row 1, column 1, so x = 100 +
        // 10 + 36 = 146 and y = 235. A character in no row leaves both at 0 and the click falls at
        // (15, 7).
        for (int f = 0; f < 3; ++f)
            if (const char* p = std::strchr(filas[f], c)) x = 100 + 10 * f + 36 * static_cast<int>(p - filas[f]), y = 215 + 20 * f;
    }
    return click(x + 15, y + 7);
}
std::string en_el_teclado(const std::string& texto) {
    std::string g;
    for (char c : texto) g += tecla(c);
    return g;
}
const std::string kOk = click(505, 242), kCancel = click(505, 262), kDel = click(505, 202);

class Readname : public ::testing::TestWithParam<Modo> {
protected:
    Arbol arbol_;
};

TEST_P(Readname, TypedAndClickedNames) {
    const struct {
        // The script has to end the dialogue itself. A refused name leaves it open, so those cases
        // add an Esc and come back with 2.
        std::string guion;
        int resultado;
        const char* nombre;
        // ABCDEFGHI.XYZ beeps once, for the Z: twelve characters are in, and the cut to eight and
        // three then gives ABCDEFGH.XY. The dash of f-o_1 is dropped without a beep.
        int beeps;
    } casos[] = {
        {teclas("FOTO.TFE") + "key enter\n", 1, "FOTO.TFE", 0},
        {en_el_teclado("FOTO.TFE") + kOk, 1, "FOTO.TFE", 0},
        {teclas("IMAGEN.TFEX") + "key enter\n", 1, "IMAGEN.TFE", 0},
        {teclas("ABCDEFGHIJ.X") + "key enter\n", 1, "ABCDEFGH.X", 0},
        {teclas("ABCDEFGHIJKL") + "key enter\n", 1, "ABCDEFGH", 0},
        {teclas("ABCDEFGH") + "key enter\n", 1, "ABCDEFGH", 0},
        {teclas("ABCDEFGHI.XYZ") + "key enter\n", 1, "ABCDEFGH.XY", 1},   // 13th refused
        {teclas("A.B.C") + "key enter\n", 1, "A.B", 0},
        {teclas("FOTO.") + "key enter\n", 1, "FOTO", 0},
        {teclas("f-o_1") + "key enter\n", 1, "FO_1", 0},
        {teclas(".VEV") + "key enter\nkey esc\n", 2, ".VEV", 1},
        {"key enter\n" + kOk + "key esc\n", 2, "", 2},
        {"key backspace\n" + teclas("AB") + "key backspace\n" + kDel + en_el_teclado("C") + kOk, 1, "C", 1},
        // The pause lets the keys be read before the press arrives.
        {teclas("XY") + "wait 600\npress right\n", 2, "XY", 0},
        {teclas("XY") + "wait 600\n" + kCancel, 2, "XY", 0},
    };
    for (const auto& c : casos) {
        arranca_en(GetParam(), arbol_, c.guion);
        // Starts with text in it, so the empty name expected after Esc proves that readname writes
        // the buffer even when cancelled.
        char nombre[20] = "basura";
        EXPECT_EQ(readname(nombre), c.resultado) << c.guion;
        EXPECT_STREQ(nombre, c.nombre) << c.guion;
        EXPECT_EQ(pitidos(), c.beeps) << c.guion;
    }
}

TEST_P(Readname, RestoresScreenAndLeavesDefaultFontAndPointerInKeys) {
    arranca_en(GetParam(), arbol_, "key esc\n");
    fondo_variado();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 3);
    // Set before the picture is taken, so the comparison sees only what readname changes. The 1
    // must also survive the call.
    reloj = 1;
    const pc::Frame antes = pantalla();
    char nombre[20];
    readname(nombre);
    EXPECT_EQ(pantalla().pixels, antes.pixels);
    EXPECT_EQ(reloj, 1);
    reloj = 0;
    textsettingstype t;
    gettextsettings(&t);
    EXPECT_EQ(t.font, DEFAULT_FONT);
    EXPECT_EQ(t.charsize, 1);
    // Asking for (0, 0) gives (90, 193): the pointer is still held to a range that begins at that
    // corner.
    GRaton::Raton(GRaton::FijarPosicion, 0, 0, 0);
    EXPECT_EQ(GRaton::PosicionHorizontal(), 90);
    EXPECT_EQ(GRaton::PosicionVertical(), 193);
}

TEST_P(Readname, Golden) {
    arranca_en(GetParam(), arbol_, teclas("FOTO_2.VEV") + "wait 1000\nsnap teclado.png\nkey esc\n");
    // A black ground keeps the golden picture independent of what was on the screen before.
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, 639, 479);
    char nombre[20];
    readname(nombre);
    compara_golden(lee_snap("teclado.png"), std::string("readname_") + prueba::nombre(GetParam()) + ".png",
                   __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Readname, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
