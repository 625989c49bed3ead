// Rank and statistical filters: median, mode and k nearest values over a
// window (first group, through the offset table), and the plain mean,
// statistical difference and sigma filters (second group, through get_xy
// and push_xy).
#pragma once

#include <cstdint>

#include "image/imagen.h"

// One level of the mode's histogram: the value counted and its count.
struct datmoda {
    int16_t color;
    int16_t rep;
};

// One window value of the k-nearest filter and its distance to the centre.
struct datkvecinos {
    uint8_t color;
    int16_t proximidad;
};

// First group: the destination is cleared to CLARO and marked active; the
// pixels whose k x k window lies inside the working rectangle are computed.
void filtro_mediana(imagenes i1, imagenes* i2, int k);
void filtro_moda(imagenes i1, imagenes* i2, int k);
// num_vecinos above k*k (as unsigned numbers) is taken as k*k; 0 is refused
// with a message and changes nothing.
void filtro_k_vecinos(imagenes i1, imagenes* i2, int k, int num_vecinos);

// The first-group filters, and the largest far-heap block each asks for a
// k x k window over the working rectangle of i1: 0 when the window does
// not fit it and nothing is asked.
enum class Rango { mediana, moda, k_vecinos };
unsigned long mayor_reserva(Rango filtro, const imagenes& i1, int k);

// Inserts dato after the equal values of the sorted buffer of *cuantos
// values and returns the middle one of the new *cuantos.
uint8_t insertmediana(uint8_t* buffer, uint8_t dato, int* cuantos);
// Inserts (dato, rep) after the entries of distance rep or less.
void insert_k_vecinos(datkvecinos* buffer, uint8_t dato, int rep, int* cuantos);

// Second group, over the working rectangle shrunk by tam_vent / 2 on every
// side; the caller clears the destination. The mean first copies the whole
// source into the destination and shows no progress.
void filtro_media(imagenes* ima1, imagenes* ima2, int tam_vent);
void filtro_media2(imagenes* ima1, imagenes* ima2, int tam_vent);
// Local contrast set to the deviation `nueva`; results kept within 0..15.
void filtro_dif_est(imagenes* ima1, imagenes* ima2, int tam_vent, float nueva);
// Mean of the window values within one local deviation of the centre.
void filtro_sigma(imagenes* ima1, imagenes* ima2, int tam_vent);
// The same with the window sums recomputed at every pixel.
void filtro_sigma_lento(imagenes* ima1, imagenes* ima2, int tam_vent);
