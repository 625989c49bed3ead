// Numeric text fields: a title and a text buffer on the heap, typed on the
// on-screen keypad and converted by the caller.
#pragma once

#include <cstdint>

struct cadenas {
    int16_t largo;   // capacity of the text in characters
    int16_t posx, posy;
    char* s;         // title, largo + 1 bytes
    char* cad;       // text, NUL-terminated after a read
};

void cadena_cadena(cadenas* c1, int x, int y, int cant, const char* titulo);
int cadena_lee(cadenas* c1);
int cadena_int(cadenas c1);
int32_t cadena_long(cadenas c1);
float cadena_float(cadenas c1);
char* cadena_char(cadenas c1);
void cadena_libera(cadenas* c1);

// The system's own conversions of a far string, kept apart from the C
// library's: 32-bit long (wrapping on overflow, as the 16-bit run-time
// did) and int as that long truncated to 16 bits. Leading blanks and one
// sign are accepted; conversion stops at the first non-digit, so "12.5"
// gives 12 and "" gives 0. Call sites read sys::atoi(cad).
namespace sys {
int32_t atol(const char* s);
int atoi(const char* s);
}  // namespace sys
