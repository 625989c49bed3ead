// Embossed text and the rectangle outline drawn with interrupts masked.
#pragma once

void myouttextxy(int x, int y, const char* text);
void myrectangle(int x1, int y1, int x2, int y2);
