// The file manager: the directory list with its information panel, the load
// and save dialogs, the overwrite question and the file-name keyboard.
#pragma once

#include <cstdint>

#include "platform/dos.h"
#include "screen/disco.h"

// One list entry; a list is a doubly linked chain of far-heap blocks owned
// by its head.
struct dirinfo {
    char nombre[13];
    char hora[9];
    char fecha[11];
    char atributo[6];
    char comment[40];
    int32_t tam;
    dirinfo* next;
    dirinfo* anterior;
};

// Attribute byte that marks a directory while a list is built; no real file
// has it.
constexpr uint8_t DIR_MARCA = 0x7F;

// Makes drive unidad (0 = A) current, changes to direct on it and lists it:
// directories first, then the files matching cast. Never empty (".").
dirinfo* infodir(int unidad, const char* direct, const char* cast);
// Adds the entry of one search result in name order (case-insensitive);
// returns the possibly new head. Out of memory ends the program.
dirinfo* insertarnodo(dirinfo* raiz, ffblk f);
void liberar(dirinfo* raiz);

char* converthora(char* text, int dato);     // H:M.S, no leading zeros
char* convert_fecha(char* text, int dato);   // D-M-YYYY
void convertattrib(char* text, char attrib);   // RHSA or dots; text[5]
void getcomment(const char* name, char* comment, long tam);   // comment[40]
// "X:\" and fuente (a directory without drive or leading '\'), cut to about
// longx characters keeping its first and last components, and a final '\'.
// destino holds at least getpath_tam(longx) bytes: a text cut to longx
// keeps at least "X:\", 12 characters of the first component, "...",
// the last component (12 at most) and "\".
constexpr int getpath_tam(int longx) { return longx + 2 > 33 ? longx + 2 : 33; }
void getpath(int unidad, const char* fuente, char* destino, int longx);

void escribenoactivo(dirinfo* fich, int posy);
void escribeactivo(dirinfo* fich, int posy, const char* path);
// opcion 0 redraws the 21 rows from inicial; 1 only the rows around activo.
void show_files(dirinfo* inicial, dirinfo* activo, const char* direct, char opcion);
void dibujabarra(int x1, int y1, int x2, int y2, unsigned posicion, unsigned max);

// The load dialog: nombre (at least 100 bytes) gets the chosen file's full
// name, or "" when the user gave up.
void dir(char* nombre, const char* mascara);
// The save dialog: writes the 64000 bytes of buffer under the chosen name.
void saveBuffer(const unsigned char* buffer, const char* mascara);
// Asks before overwriting nombre (a full name, at least 100 bytes): 2 when
// the picture was written (maybe under a new name typed on the keyboard,
// which then replaces the last component of nombre), 0 when cancelled.
int8_t Confirmar_escribir(const unsigned char* buffer, char* nombre);

// The file-name keyboard: 1 with an 8.3 name in nombre (at least 13 bytes),
// 2 when cancelled (nombre keeps what was typed). The keys hold only digits,
// letters, '.' and '_', so a name never leaves the current folder.
int8_t readname(char* nombre);
// Cuts a typed name (at most 12 characters) to 8.3 form in place.
void nombre_83(char* nombre);

// Writes the 64000 bytes of a picture whole (graba_en_disco): Ninguno, or
// why not, with the old file as it was.
Motivo graba_imagen(const char* nombre, const unsigned char* buffer);
