#include "ui/cadena.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/calcul.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/sin_memoria.h"
#include "ui/ventana.h"

namespace sys {

int32_t atol(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negativo = false;
    if (*s == '+' || *s == '-') negativo = *s++ == '-';
    uint32_t v = 0;   // unsigned so that overflow wraps instead of being undefined
    for (; *s >= '0' && *s <= '9'; ++s) v = v * 10u + static_cast<uint32_t>(*s - '0');
    if (negativo) v = 0u - v;
    return static_cast<int32_t>(v);
}

int atoi(const char* s) { return static_cast<int16_t>(atol(s)); }

}  // namespace sys

namespace {
// The keypad writes up to 12 characters and the terminator into cad.
constexpr int kTextoTeclado = 12;
}

void cadena_cadena(cadenas* c1, int x, int y, int cant, const char* titulo) {
    if (cant < 0 || std::strlen(titulo) > static_cast<size_t>(cant))
        error(N_("Título demasiado largo para la cadena"), 0);
    c1->posx = static_cast<int16_t>(x);
    c1->posy = static_cast<int16_t>(y);
    c1->s = static_cast<char*>(farmalloc(static_cast<unsigned long>(cant) + 1));
    // A field narrower than the keypad's text still gets room for it.
    c1->cad = c1->s == nullptr
                  ? nullptr
                  : static_cast<char*>(farmalloc(static_cast<unsigned long>(std::max(cant, kTextoTeclado)) + 1));
    if (c1->s == nullptr || c1->cad == nullptr) {
        farfree(c1->s);
        farfree(c1->cad);
        c1->s = c1->cad = nullptr;
        rechaza_sin_memoria("Error de memoria para la cadena");
        error(N_("Error de memoria para la cadena"), 0);
    }
    std::strcpy(c1->s, titulo);
    c1->cad[0] = '\0';
    c1->largo = static_cast<int16_t>(cant);
}

int cadena_lee(cadenas* c1) { return static_cast<signed char>(calculadora(c1->posx, c1->posy, c1->cad, c1->s)); }

int cadena_int(cadenas c1) { return sys::atoi(c1.cad); }

int32_t cadena_long(cadenas c1) { return sys::atol(c1.cad); }

float cadena_float(cadenas c1) { return static_cast<float>(std::atof(c1.cad)); }

char* cadena_char(cadenas c1) { return c1.cad; }

void cadena_libera(cadenas* c1) {
    if (c1->s == nullptr || c1->cad == nullptr) {
        closegraph();
        std::printf("%s", _("Error al liberar c1->s ó c1->cad en función cadena_libera"));
        std::fflush(stdout);
        std::exit(255);
    }
    farfree(c1->s);
    farfree(c1->cad);
    // Cleared so that a second release takes the fatal path, not a double free.
    c1->s = nullptr;
    c1->cad = nullptr;
}
