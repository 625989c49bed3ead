// The kernel dialogs driven by scripted clicks and keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "comun.h"
#include "filters/filtros.h"
#include "input/graton.h"
#include "platform/bgi.h"
#include "platform/machine.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "ui/ventana.h"

using namespace filtros_test;

namespace {

// Where the dialog of size k puts its buttons (centres).
struct Geometria {
    // The dialog is centred on (320, 240) and grows by 45 pixels a column and 20 a row. For k = 3,
    // h is 1 and the corners are (230, 160) and (410, 360); the separable form is one column
    // wider, to x = 455.
    int k, h, px1, py1, px2, py2;
    bool sep;
    // Members are initialised in the order of their declaration, so h must stay declared before
    // the corners computed from it.
    explicit Geometria(int k_, bool sep_ = false)
        : k(k_), h(k_ / 2), px1(320 - 45 * (h + 1)), py1(240 - 20 * (h + 3)), px2(320 + 45 * (h + (sep_ ? 2 : 1))),
          py2(240 + 20 * (h + 5)), sep(sep_) {}
    // For k = 3, valor(0, 0) clicks at (230 + 20 + 21, 160 + 5 + 20 + 7) = (271, 192).
    std::string valor(int i, int j) const {   // kernel row i, column j
        return click(px1 + 20 + 45 * j + 21, py1 + 5 + 20 * (i + 1) + 7);
    }
    // The separable form keeps its first column for kernelv and its first line for kernelh, hence
    // the i + 1 here and the i + 2 in columna.
    std::string fila(int i) const { return click(px1 + 20 + 45 * (i + 1) + 21, py1 + 25 + 7); }     // kernelh[i]
    std::string columna(int i) const { return click(px1 + 41, py1 + 5 + 20 * (i + 2) + 7); }        // kernelv[i]
    // The corner where that line and column meet. It holds no weight, and a click there must
    // change nothing.
    std::string etiqueta() const { return click(px1 + 41, py1 + 32); }
    // Ok and Cancel share a column and lie 20 pixels apart; crece and mengua take the same two
    // lines at the left. For k = 3, Ok is at (340, 307) and Cancel at (340, 327).
    std::string ok() const { return click(320 + 45 * (h - 2) + 65, 240 + 20 * (h + 2) + 7); }
    std::string cancel() const { return click(320 + 45 * (h - 2) + 65, 240 + 20 * (h + 3) + 7); }
    std::string crece() const { return click(px1 + 40, 240 + 20 * (h + 2) + 7); }
    std::string mengua() const { return click(px1 + 40, 240 + 20 * (h + 3) + 7); }

    // Testing the buttons reads the pointer often enough for the machine to
    // take the next script line meanwhile; the wait keeps the clicks apart.
    static std::string click(int x, int y) {
        return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 300\n";
    }
};

// A weight typed on the keypad that opens under the pointer.
std::string teclea(const std::string& texto) { return teclas(texto) + "key enter\nwait 300\n"; }

// The wait lets the dialog finish drawing before the picture is taken. The script must go on to
// close the dialog, and the test then reads the file by this same name.
constexpr const char* kFoto = "wait 1000\nsnap kernel.png\n";

class Dialogo : public PorModo {};

// The sum line of a frame against one drawn here with the expected text.
void suma_mostrada(const pc::Frame& f, const Geometria& g, const char* texto) {
    // Draws on the live screen, so it must run after the dialog has closed and in the mode the
    // frame was taken in. For k = 3 the strip covers x 240 to 400 and y 275 to 290.
    recuadro2(g.px1 + 10, 235 + 20 * (g.h + 1), g.px2 - 10, 230 + 20 * (g.h + 2));
    myouttextxy(250, 240 + 20 * (g.h + 1), texto);
    const pc::Frame e = pantalla();
    // Only the strip is compared, because the rest of the live screen no longer holds the dialog.
    // ASSERT_EQ leaves this helper at the first difference, which gives one message and not
    // thousands.
    for (int y = 235 + 20 * (g.h + 1); y <= 230 + 20 * (g.h + 2); ++y)
        for (int x = g.px1 + 10; x <= g.px2 - 10; ++x)
            ASSERT_EQ(f.pixels[y * 640 + x], e.pixels[y * 640 + x]) << texto << " at " << x << "," << y;
}

TEST_P(Dialogo, OpensWithEqualWeightsAndShowsTheirSum) {
    struct Caso {
        int k;
        const char* suma;
    };
    // The 49 weights of 7 add up to 0.9999997 in a float.
    for (const Caso& c : {Caso{3, "Suma Total: 1.000"}, Caso{7, "Suma Total: 0.999"}}) {
        arranca(en_dialogo(GetParam(), std::string(kFoto) + "press right\n"));
        // 121 is 11 x 11, the largest kernel. The -1 marks entries the dialog must not touch.
        std::vector<float> kernel(121, -1.0f);
        int k = c.k;
        EXPECT_EQ(pideKernel(kernel.data(), &k), 0);
        EXPECT_EQ(k, c.k);
        // For k = 3, entries 0 to 8 become 1/9 and entries 9 to 120 must still be -1, which also
        // catches a write past the kernel.
        for (int i = 0; i < 121; ++i) EXPECT_EQ(kernel[i], i < c.k * c.k ? 1.0f / static_cast<float>(c.k * c.k) : -1.0f);
        // The sum is shown cut, not rounded: 0.9999997 appears as 0.999.
        suma_mostrada(lee_snap("kernel.png"), Geometria(c.k), c.suma);
    }
}

TEST_P(Dialogo, OkNeedsASumNearOne) {
    const Geometria g(3);
    struct Caso {
        const char* celda;   // typed into the top-left weight
        int resultado;
    };
    // Eight weights of 1/9 make 0.8888889.
    const Caso casos[] = {{"0.0611111", 1}, {"0.1112111", 0}, {"0.0011111", 0}, {"0.1111", 1}};
    // With the other eight weights the sums are 0.95, 1.0001, 0.89 and 0.99999: the first and last
    // are accepted, while 1.0001 is already too much.
    for (const Caso& c : casos) {
        // A refused Ok shows the dialog again: the Cancel after it answers.
        arranca(en_dialogo(GetParam(), g.valor(0, 0) + teclea(c.celda) + g.ok() + g.cancel()));
        std::vector<float> kernel(121);
        int k = 3;
        EXPECT_EQ(pideKernel(kernel.data(), &k), c.resultado) << c.celda;
        // The typed weight stays in the caller's array whether Ok took it or Cancel followed a
        // refusal.
        EXPECT_EQ(kernel[0], static_cast<float>(std::atof(c.celda))) << c.celda;
        EXPECT_EQ(kernel[8], 1.0f / 9);
    }
}

TEST_P(Dialogo, GrowAndShrinkStartFromZeroWithinThreeToEleven) {
    struct Caso {
        int k;
        bool crece;
        int final, beeps;
    };
    // The size moves by 2. From 10 it would reach 12, past the limit of 11, so the size stays and
    // one beep sounds.
    const Caso casos[] = {{3, true, 5, 0}, {5, false, 3, 0}, {11, true, 11, 1}, {3, false, 3, 1}, {10, true, 10, 1}};
    for (const Caso& c : casos) {
        const Geometria g(c.k);
        arranca(en_dialogo(GetParam(), (c.crece ? g.crece() : g.mengua()) + "press right\n"));
        std::vector<float> kernel(121, -1.0f);
        int k = c.k;
        EXPECT_EQ(pideKernel(kernel.data(), &k), 0);
        EXPECT_EQ(k, c.final);
        EXPECT_EQ(pitidos(), c.beeps);
        // A refused change keeps the starting weights 1/(k x k); an accepted one clears the new
        // kernel to zero.
        const float esperado = c.beeps > 0 ? 1.0f / static_cast<float>(c.k * c.k) : 0.0f;
        for (int i = 0; i < c.final * c.final; ++i) ASSERT_EQ(kernel[i], esperado) << c.k << " " << i;
    }
    // Grown from 3: a 5 x 5 dialog of zeros, whose Ok is refused (sum 0).
    const Geometria g5(5);
    // The buttons move with the size, so clicks after the growth need the geometry of 5. The first
    // Ok is refused at sum 0; then valor(4, 4), entry 4 x 5 + 4 = 24, gets a 1 and the second Ok
    // passes.
    arranca(en_dialogo(GetParam(), Geometria(3).crece() + kFoto + g5.ok() + g5.valor(4, 4) + teclea("1") + g5.ok()));
    std::vector<float> kernel(121);
    int k = 3;
    EXPECT_EQ(pideKernel(kernel.data(), &k), 1);
    EXPECT_EQ(k, 5);
    EXPECT_EQ(kernel[24], 1.0f);
    EXPECT_EQ(kernel[0], 0.0f);
    suma_mostrada(lee_snap("kernel.png"), g5, "Suma Total: 0.000");
}

TEST_P(Dialogo, CancelKeepsTheEditsAndPutsTheScreenBack) {
    const Geometria g(3);
    // There are two ways out without accepting: the Cancel button and the right mouse button.
    for (const std::string& cancela : {g.cancel(), std::string("press right\n")}) {
        // valor(1, 2) is entry 1 x 3 + 2 = 5. The right press that follows valor(2, 0) closes only
        // the keypad, so entry 6 keeps 1/9 and the dialog stays open for the real cancel.
        arranca(en_dialogo(GetParam(), g.valor(1, 2) + teclea("2.5") + g.valor(2, 0) + "press right\nwait 300\n" + cancela));
        fondo_variado();
        // Taken after the background is drawn and before the dialog opens. On a varied background,
        // an area put back in the wrong place shows as a difference.
        const pc::Frame antes = pantalla();
        std::vector<float> kernel(121);
        int k = 3;
        EXPECT_EQ(pideKernel(kernel.data(), &k), 0);
        EXPECT_EQ(kernel[5], 2.5f);
        EXPECT_EQ(kernel[6], 1.0f / 9);   // its keypad was cancelled
        EXPECT_EQ(pantalla().pixels, antes.pixels);
    }
}

TEST_P(Dialogo, SizesOutsideThreeToElevenAreRefused) {
    for (int tam : {0, 2, 13, -3}) {
        // The picture comes before the key, while the message is still up.
        arranca(en_dialogo(GetParam(), "wait 100\nsnap mensaje.png\nkey x\n"));
        // Eleven entries are enough even for 13, since a refused size must write no weight.
        std::vector<float> kh(11, -1.0f), kv(11, -1.0f);
        int k = tam;
        // Size 2 goes to the separable dialog and the others to the plain one, so both refusals
        // are covered.
        EXPECT_EQ(tam == 2 ? pideKernel_sep(kh.data(), kv.data(), &k) : pideKernel(kh.data(), &k), 0);
        EXPECT_EQ(k, tam);
        EXPECT_EQ(kh, std::vector<float>(11, -1.0f));
        const pc::Frame f = lee_snap("mensaje.png");
        // The expected screen is made by showing the same message here, and the comparison covers
        // the whole frame, not just the text.
        mensaje("El tamaño del kernel ha de estar entre 3 y 11", 1);
        EXPECT_EQ(f.pixels, pantalla().pixels) << tam;
    }
}

TEST_P(Dialogo, SeparableEditsRowsAndColumnsWithoutASumCheck) {
    const Geometria g(3, true);
    // The weights end with sums of about 5.67 and 7.67, which the plain dialog would refuse; here
    // Ok answers 1.
    arranca(en_dialogo(GetParam(), g.fila(2) + teclea("5") + g.columna(0) + teclea("7") + g.etiqueta() + g.ok()));
    std::vector<float> kh(11, -1.0f), kv(11, -1.0f);
    int k = 3;
    EXPECT_EQ(pideKernel_sep(kh.data(), kv.data(), &k), 1);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(kh, (std::vector<float>{1.0f / 3, 1.0f / 3, 5, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(kv, (std::vector<float>{7, 1.0f / 3, 1.0f / 3, -1, -1, -1, -1, -1, -1, -1, -1}));

    const Geometria g5(5, true);
    // Grows to 5 and shrinks back to 3, and each change clears the weights. The 1 typed afterwards
    // is therefore the only weight left that is not zero.
    arranca(en_dialogo(GetParam(), g.crece() + g5.mengua() + g.fila(0) + teclea("1") + g.cancel()));
    k = 3;
    EXPECT_EQ(pideKernel_sep(kh.data(), kv.data(), &k), 0);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(kh[0], 1.0f);
    EXPECT_EQ(kh[1], 0.0f);
    EXPECT_EQ(kv[0], 0.0f);
}

TEST_P(Dialogo, Golden) {
    const std::string modo = nombre(GetParam());
    const Geometria g(3);
    struct Caso {
        std::string guion;
        bool sep;
        std::string png;
    };
    const Caso casos[] = {
        {std::string(kFoto) + "press right\n", false, "kernel3_" + modo + ".png"},
        {g.valor(0, 1) + teclea("0.25") + kFoto + "press right\n", false, "kernel3_editado_" + modo + ".png"},
        {Geometria(5).crece() + kFoto + "press right\n", false, "kernel7_" + modo + ".png"},
        {std::string(kFoto) + "press right\n", true, "separable3_" + modo + ".png"},
    };
    for (const Caso& c : casos) {
        arranca(en_dialogo(GetParam(), c.guion));
        // A black screen gives the stored pictures a fixed background.
        setfillstyle(SOLID_FILL, NEGRO);
        bar(0, 0, 639, 479);
        std::vector<float> kh(121), kv(11);
        // The starting size comes from the picture's name: a "kernel7" case opens at 5 and its
        // script grows it to 7. Renaming such a picture changes what is tested.
        int k = c.png.rfind("kernel7", 0) == 0 ? 5 : 3;
        c.sep ? pideKernel_sep(kh.data(), kv.data(), &k) : pideKernel(kh.data(), &k);
        // The comparison uses the picture taken by the script, since the dialog has already closed
        // here.
        compara_golden(lee_snap("kernel.png"), c.png, __FILE__);
    }
}

TEST(DialogoMemoria, NoRoomForTheButtonsIsFatal) {
    const std::pair<bool, const char*> casos[] = {{false, "Error, No hay memoria al reservar en pideKernel"},
                                                  {true, "Error, No hay memoria al reservar en ecualizar"}};
    // EXPECT_EXIT runs the call in a child process, so the fatal exit does not end the test
    // program. The capture sep = sep makes a plain copy, because C++17 lambdas cannot capture a
    // structured binding.
    for (const auto& [sep, texto] : casos)
        EXPECT_EXIT(con_heap(100,
                             [sep = sep](imagenes, imagenes*) {
                                 float a[121], b[11];
                                 int k = 3;
                                 sep ? pideKernel_sep(a, b, &k) : pideKernel(a, &k);
                             }),
                    ::testing::ExitedWithCode(255), texto);
}

INSTANTIATE_TEST_SUITE_P(Modos, Dialogo, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
