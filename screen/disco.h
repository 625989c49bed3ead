// Graphics start-up with the mode prompt, bevelled boxes, the workbench
// background, the pointer-bitmap loader, the heap panel and record files.
#pragma once

#include <cstddef>
#include <cstdint>

extern int8_t TIPOVGA;    // 0 = 16-colour VGA, 1 = 256-colour SuperVGA
extern int16_t COLORES;   // 16 or 256 once started

void inicializa_graficos();
// The same start for a run that shows nothing: the mode of
// colores_pedidos (16 or 256, else 256), no prompt, no message, no key.
void inicializa_graficos_callado();
void initVGA();
void initSVGA256();
void initSVGA320();
int detectSVGA256();
int detectSVGA320();
void checkerrors();

void recuadro(int x1, int y1, int x2, int y2);
void recuadro2(int x1, int y1, int x2, int y2);
void fondo_pon();
void fondo_quita();
void fija_raton(int op);
int recta(int x1, int y1, int x2, int y2, int val);
void control();

// The answer to the display prompt given beforehand (--colores, for
// scripts): 16 or 256; 0 asks at the keyboard.
extern int16_t colores_pedidos;

// Record n of size tam at offset n * tam; only the low 16 bits of tam move.
// escribe_en_disco returns 0, or -1 when not every byte reached the file.
int escribe_en_disco(const char* nombre, const void* datos, int32_t tam, int16_t numero);
int lee_de_disco(const char* nombre, void* datos, int32_t tam, int16_t numero);
// Records 0 to cuantos - 1 of one size (1 to 65535 bytes) in one go, from
// or to `datos` end to end: the file record by record would give, through
// one open (a window's strips). escribe_registros returns 0, or -1 when not
// every byte reached the file; lee_registros the bytes the file held for
// them (a short file gives a short count, 0 when it cannot be opened), or
// -1 when it does not exist. Other sizes move nothing: -1.
int escribe_registros(const char* nombre, const void* datos, int32_t tam, int16_t cuantos);
int32_t lee_registros(const char* nombre, void* datos, int32_t tam, int16_t cuantos);

// Why a file could not be read or written.
enum class Motivo : uint8_t { Ninguno, NoExiste, NoEsFichero, SinPermiso, DiscoLleno, Otro };
// The reason of the disk call that failed last.
Motivo motivo_disco();
// The reason in words: "no existe", "el disco está lleno"...
const char* motivo_texto(Motivo m);

// A whole file written in one go (the pictures of the converter and of the
// save dialog): a new file beside `nombre` takes every byte and then its
// place, so `nombre` keeps its old content after any failure. The bytes an
// existing longer file holds past `tam` stay, as a record write leaves
// them. Ninguno once written.
Motivo graba_en_disco(const char* nombre, const void* datos, int32_t tam);

// Record `numero` of a data file the programs ship with (icons.zph,
// GRADAC.COL): from the current directory as lee_de_disco reads it, else
// from the copy beside the program or in ../share/pictool/ from it, opened
// for reading only (an installed copy is not the user's to write). -1 when
// there is none.
int lee_datos(const char* nombre, void* datos, int32_t tam, int16_t numero);
// Where a data file is read from, in the order lee_datos looks: `nombre`
// itself when the current directory has it, else the copy beside the
// program or in ../share/pictool/. `nombre` when there is none, so that the
// reader's own failure is what is reported.
const char* ruta_datos(const char* nombre, char* ruta, size_t tam);
