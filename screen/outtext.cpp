// Embossed text and the rectangle outline.
#include "screen/outtext.h"

#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"

void myouttextxy(int x, int y, const char* text) {
    setcolor(NEGRO);
    outtextxy(x, y, text);
    setcolor(BLANCO);
    outtextxy(x + 2, y, text);
}

void myrectangle(int x1, int y1, int x2, int y2) {
    // The clock draws from the timer tick; it must not land between sides.
    disable();
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
    enable();
}
