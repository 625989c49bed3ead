/*
 * Checks how typed text becomes numbers and how the dialog text field is built, read and released.
 * The field tests start a scripted machine first; cadena_cadena then sets up the field, cadena_lee
 * consumes the scripted input, the converters look at the text it left, and cadena_libera ends the
 * field's life. cadena_lee answers 1 when Enter closes the entry and 2 when Esc or a right press
 * cancels it. The fatal paths run in child processes, judged by exit code and message.
 */
#include "ui/cadena.h"

#include "tests/support/arranque.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>


using namespace prueba;

namespace {

TEST(SysAtoi, StopsAtTheFirstNonDigitAndKeepsSixteenBits) {
    struct Caso {
        const char* texto;
        int32_t largo;
        int corto;
    };
    // clang-format off
    const Caso casos[] = {
        {"12.5", 12, 12},       {"", 0, 0},           {"007", 7, 7},
        {"3.", 3, 3},           {"  -42x", -42, -42}, {"+8", 8, 8},
        {"70000", 70000, 4464}, {"32768", 32768, -32768},
        {"4294967297", 1, 1},   // 2^32 + 1: the 32-bit long wraps
        {".5", 0, 0},           {"- 3", 0, 0},
    };
    // clang-format on
    for (const Caso& c : casos) {
        // The same digits go through two widths. 70000 fits in 32 bits, but sixteen keep 70000 -
        // 65536 = 4464, and 32768 comes out as -32768. Leading blanks and one sign are accepted,
        // while a blank after the sign stops the parse at 0.
        EXPECT_EQ(sys::atol(c.texto), c.largo) << '"' << c.texto << '"';
        EXPECT_EQ(sys::atoi(c.texto), c.corto) << '"' << c.texto << '"';
    }
}

class Cadena : public PorModo {};

TEST_P(Cadena, TypedTextConverts) {
    struct Caso {
        const char* guion;
        int lee, entero;
        float real;
        const char* texto;
    };
    const Caso casos[] = {
        {"press right\n", 2, 0, 0.0f, ""},
        {"key 3\nkey .\nkey enter\n", 1, 3, 3.0f, "3."},
        {"key 0\nkey 0\nkey 7\nkey enter\n", 1, 7, 7.0f, "007"},
        {"key 1\nkey 2\nkey .\nkey 5\nkey enter\n", 1, 12, 12.5f, "12.5"},
    };
    for (const Caso& c : casos) {
        arranca(en_dialogo(GetParam(), c.guion));
        cadenas f;
        cadena_cadena(&f, 200, 150, 20, "Valor");
        EXPECT_EQ(f.largo, 20);
        EXPECT_STREQ(f.s, "Valor");
        EXPECT_EQ(cadena_lee(&f), c.lee) << c.guion;
        EXPECT_STREQ(cadena_char(f), c.texto);
        EXPECT_EQ(cadena_int(f), c.entero);
        EXPECT_EQ(cadena_long(f), c.entero);
        EXPECT_FLOAT_EQ(cadena_float(f), c.real);
        cadena_libera(&f);
        EXPECT_EQ(f.s, nullptr);
        EXPECT_EQ(f.cad, nullptr);
    }
}

// The digit kept by the first Enter must be gone when the second read begins, so Esc returns 2
// with an empty string.
TEST_P(Cadena, SecondReadStartsEmpty) {
    arranca(en_dialogo(GetParam(), "key 4\nkey enter\nkey esc\n"));
    cadenas f;
    cadena_cadena(&f, 200, 150, 20, "Valor");
    EXPECT_EQ(cadena_lee(&f), 1);
    EXPECT_STREQ(f.cad, "4");
    EXPECT_EQ(cadena_lee(&f), 2);
    EXPECT_STREQ(f.cad, "");
    cadena_libera(&f);
}

// Twelve digits come back whole from a field made 4 wide: that width does not cap the typed text.
TEST_P(Cadena, NarrowFieldStillHoldsTheKeypadText) {
    arranca(en_dialogo(GetParam(), teclas("123456789012") + "key enter\n"));
    cadenas f;
    cadena_cadena(&f, 200, 150, 4, "N");
    EXPECT_EQ(cadena_lee(&f), 1);
    EXPECT_STREQ(f.cad, "123456789012");
    cadena_libera(&f);
}

INSTANTIATE_TEST_SUITE_P(Modos, Cadena, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

TEST(CadenaDeath, SecondReleaseIsTheFatalPathNotADoubleFree) {
    Carpeta carpeta;
    // EXPECT_EXIT matches its pattern against standard error, so dup2 sends standard output there
    // as well.
    EXPECT_EXIT(
        {
            arranca(en_dialogo(Modo::C16));
            dup2(2, 1);
            cadenas f;
            cadena_cadena(&f, 0, 0, 20, "x");
            cadena_libera(&f);
            cadena_libera(&f);
        },
        ::testing::ExitedWithCode(255), "Error al liberar c1->s ó c1->cad en función cadena_libera");
}

TEST(CadenaDeath, TitleLongerThanTheFieldIsRefused) {
    Carpeta carpeta;
    EXPECT_EXIT(
        {
            arranca(en_dialogo(Modo::C16, "key x\n"));
            dup2(2, 1);
            cadenas f;
            cadena_cadena(&f, 0, 0, 3, "Cuatro");
        },
        ::testing::ExitedWithCode(255), "Error: .*demasiado largo");
}

// A heap of 64 cannot hold a field 200 wide, so cadena_cadena itself must fail.
TEST(CadenaDeath, OutOfMemoryEndsTheProgram) {
    Carpeta carpeta;
    EXPECT_EXIT(
        {
            arranca({.guion = "key x\n", .heap = 64});
            dup2(2, 1);
            cadenas f;
            cadena_cadena(&f, 0, 0, 200, "x");
        },
        ::testing::ExitedWithCode(255), "Error: Error de memoria para la cadena");
}

}  // namespace
