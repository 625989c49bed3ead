// Impulse noise: distinct pixels picked at random over the whole picture,
// as many as `cantidad` per cent of the working rectangle's area, receive
// noise levels that replace them (forma other than 1) or are added to them
// (forma 1). The picture is changed in place; results stay within the
// mode's levels. The generator is seeded from the clock for every level.
#pragma once

#include "image/imagen.h"

// The generator's seed for every level: -1 (the default) the calendar
// time, as of old; a script fixes it to repeat a noise.
extern long semilla_ruido;

// Levels 0..n, equal counts.
void ruido_unif_0n(imagenes* ima1, int n, int forma, int cantidad);
// Levels -n..n, equal counts.
void ruido_unif_nn(imagenes* ima1, int n, int forma, int cantidad);
// Levels -n..n, counts following a Gaussian of deviation sigma.
void ruido_gaussiano(imagenes* ima1, int n, int forma, int cantidad, float sigma);
