// How the programs leave: back to 80 x 25 text through the video BIOS (the
// graphics library is not closed), and their one-line failure messages,
// "texto fichero: motivo".
#pragma once

#include <cstdint>

#include "image/leerform.h"
#include "screen/disco.h"

void modo_texto();
// Text mode and the message now; returns the failure status, 1.
int fallo(const char* texto, const char* fichero, const char* motivo);
// A failure found while the picture is still on show: the message waits
// for the text screen, and closing the window meanwhile ends the program
// with the failure's status and message all the same.
void fallo_pendiente(const char* texto, const char* fichero, const char* motivo);
// Text mode, then the pending failure's message if there is one; returns
// the status to end with (0 or 1).
int termina();

// A picture written by the output's name: NAME.png (any case) as an indexed
// PNG in the colours this mode shows it in, anything else as a VEV.
// Ninguno once written whole.
Motivo graba_salida(const char* nombre, const uint8_t* buffer);
