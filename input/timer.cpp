// The on-screen clock, redrawn from the timer tick about once a second.
#include "input/timer.h"

#include <cmath>
#include <cstring>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"

int8_t analog = 0;
int8_t oldtipo = 0;
float coseno1[60], seno1[60];
uint16_t contador = 0;

namespace {

InterruptHandler oldfunc = nullptr;
dostime t;
char hora[50];
char tmp[7];

constexpr int kCentroX = 615;
constexpr int kCentroY = 400;

void aguja(int posicion, int largo) {
    int k = posicion % 60;
    long double x = kCentroX + static_cast<long double>(coseno1[k]) * largo;
    long double y = kCentroY + static_cast<long double>(seno1[k]) * largo;
    line(kCentroX, kCentroY, static_cast<int>(x), static_cast<int>(y));
}

void dos_cifras(int n) {
    int2ascii(n, tmp);
    formato(tmp);
    concat(hora, tmp);
}

}   // namespace

void intercepta() {
    reloj = 0;
    contador = 0;
    analog = 1;
    oldtipo = 1;
    for (int i = 0; i < 60; ++i) {
        // pi taken as 3.14, as the dial was always drawn.
        long double a = i * 0.017444444444444446L * 6.0L - 1.57L;
        coseno1[i] = static_cast<float>(std::cos(a));
        seno1[i] = static_cast<float>(std::sin(a));
    }
    InterruptHandler actual = getvect(0x1C);
    // A second install must not chain the routine to itself.
    if (actual != INT_1C) oldfunc = actual;
    setvect(0x1C, INT_1C);
}

void restaura() {
    reloj = 0;
    contador = 0;
    if (getvect(0x1C) == INT_1C) setvect(0x1C, oldfunc);
}

void INT_1C() {
    // The driver shows the pointer in both modes: painted from here it
    // was never erased and stayed in the pictures.
    if (contador > 16) {
        if (reloj == 1) {
            reloj = 0;
            ponhora();
            reloj = 1;
        }
        contador = 0;
    } else {
        ++contador;
    }
    if (oldfunc != nullptr && oldfunc != INT_1C) oldfunc();
}

void ponhora() {
    int x = GRaton::PosicionHorizontal();
    int y = GRaton::PosicionVertical();
    bool ocultar = y < 44 && x > 500;

    gettime(&t);

    if (oldtipo != analog) {
        oldtipo = analog;
        setfillstyle(SOLID_FILL, CLARO);
        bar(519, 5, 633, 17);
        setcolor(CLARO);
        pieslice(kCentroX, kCentroY, 0, 360, 19);
    }

    if (analog == 0) {
        hora[0] = 0;
        concat(hora, _("Time: "));
        dos_cifras(t.ti_hour);
        concat(hora, ":");
        dos_cifras(t.ti_min);
        concat(hora, ".");
        dos_cifras(t.ti_sec);
        if (ocultar) GRaton::OcultaCursor();
        int px = getx(), py = gety();
        recuadro(565, 5, 633, 17);
        myouttextxy(519, 8, hora);
        if (ocultar) GRaton::MuestraCursor();
        moveto(px, py);
        return;
    }

    if (ocultar) GRaton::OcultaCursor();
    int px = getx(), py = gety();
    int h = t.ti_hour;
    if (h >= 12) h -= 12;
    setcolor(CLARO);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(SOLID_FILL, CLARO);
    pieslice(kCentroX, kCentroY, 0, 360, 19);
    setcolor(NEGRO);
    circle(kCentroX, kCentroY, 19);
    setcolor(BLANCO);
    circle(kCentroX, kCentroY, 18);
    setcolor(BLANCO);
    aguja(h * 60 / 12 + t.ti_min / 12, 10);
    setcolor(NEGRO);
    aguja(t.ti_min, 13);
    setcolor(OSCURO);
    aguja(t.ti_sec, 16);
    setcolor(NEGRO);
    setfillstyle(SOLID_FILL, NEGRO);
    pieslice(kCentroX, kCentroY, 0, 360, 2);
    if (ocultar) GRaton::MuestraCursor();
    moveto(px, py);
}

void concat(char* dst, const char* src) { std::strcat(dst, src); }

void formato(char* s) {
    if (std::strlen(s) == 1) {
        s[2] = 0;
        s[1] = s[0];
        s[0] = '0';
    }
}

void int2ascii(int n, char* s) {
    s[0] = static_cast<char>('0' + n / 10);
    s[1] = static_cast<char>('0' + n % 10);
    s[2] = 0;
}
