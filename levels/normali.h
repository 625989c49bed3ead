// Normalisation of a selection's histogram to a Gaussian, and the two
// densities and areas it is built from.
#pragma once

// Gaussian density at `val`; every intermediate is rounded to float.
float normal2(float media, float desvia, float val);

// Integral from x1 to x3 of the parabola through the three points.
float area_parabola(float x1, float x2, float x3, float y1, float y2, float y3);
