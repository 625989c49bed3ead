// Record files (record n of a size at offset n * size), whole-file writes
// and the data files the programs ship with, and why a disk call failed.
#pragma once

#include <cstddef>
#include <cstdint>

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
