// The progress window of long operations: one for the whole program, a
// sunken block that travels along a groove, and the elapsed time at the end.
#pragma once

extern long principio;     // calendar seconds when the bar was opened
extern long final;         // calendar seconds when it was closed
extern float porctant;     // fraction of the last fija_barra
extern float porctantant;  // fraction of the one before

// Left edge of the block for fraction f: 115 + (int)(370.0 * f).
int barra_x(float f);

void pon_barra(const char* titulo);
void fija_barra(float porct);
void quita_barra();
