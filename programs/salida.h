// How the two programs leave: back to 80 x 25 text through the video BIOS
// (the graphics library is not closed), and the one-line failure message.
#pragma once

void modo_texto();
// Text mode, "texto fichero" on standard output; returns the status, 1.
int fallo(const char* texto, const char* fichero);
