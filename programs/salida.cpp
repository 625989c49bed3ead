/*
 * Ends a run with the text screen, a one-line message and an exit status, and writes output
 * pictures by their name's ending. An immediate failure prints at once; a deferred one waits in a
 * shared string until termina or the exit handler prints it. Whichever comes first empties the
 * string, so the line appears once.
 */
#include "programs/salida.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "palette/colores.h"

#include "platform/dos.h"
#include "screen/buffer.h"
#include "programs/opciones.h"

namespace {

std::string pendiente;

void escribe(const std::string& linea) {
    std::printf("%s\n", linea.c_str());
    std::fflush(stdout);
}

// The window closed before the program got to its message.
void al_salir() {
    if (!pendiente.empty()) escribe(pendiente);
    pendiente.clear();
}

std::string linea(const char* texto, const char* fichero, const char* motivo) {
    return std::string(texto) + " " + fichero + ": " + motivo;
}

}   // namespace

void modo_texto() {
    REGS r{};
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
}

int fallo(const char* texto, const char* fichero, const char* motivo) {
    modo_texto();
    escribe(linea(texto, fichero, motivo));
    return kSalidaFallo;
}

void fallo_pendiente(const char* texto, const char* fichero, const char* motivo) {
    // The static's initialiser runs on the first call only, so the handler is registered once
    // however many failures are deferred; a later one replaces the text.
    static const bool enganchado = std::atexit(&al_salir) == 0;
    (void)enganchado;
    pendiente = linea(texto, fichero, motivo);
    set_close_status(kSalidaFallo);
}

int termina() {
    modo_texto();
    if (pendiente.empty()) return kSalidaBien;
    al_salir();
    return kSalidaFallo;
}

Motivo graba_salida(const char* nombre, const uint8_t* buffer) {
    const size_t largo = std::strlen(nombre);
    // The length test keeps the pointer from starting before the name; "a.PNG" is compared from
    // offset 1.
    if (largo < 4 || strcasecmp(nombre + largo - 4, ".png") != 0) return graba_en_disco(nombre, buffer, kTamImagen);
    DACcolor paleta[256];
    paleta_mostrada(paleta);
    if (escribe_png(nombre, buffer, paleta)) return Motivo::Ninguno;
    const Motivo m = motivo_disco();
    return m == Motivo::Ninguno ? Motivo::Otro : m;
}
