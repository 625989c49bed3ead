// The `p` key: the picture of a slot written as an indexed 320 x 200 PNG
// in the colours it is shown in, beside the slot's file.
#pragma once

#include <cstddef>

#include "image/imagen.h"

// NAME.png beside `fichero` (a DOS or host path), NAME being its name
// without the extension; when that file exists NAME-1.png, NAME-2.png and
// so on. The host path goes into `png`; false when there is none.
bool nombre_png(const char* fichero, char* png, size_t largo);

// Writes the slot's picture there with the active palette; the name
// written goes into `png` (may be null). False when nothing was written.
bool exporta_png(const imagenes& i, char* png, size_t largo);
