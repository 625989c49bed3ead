/*
 * Writes a slot's picture as a PNG under the first free name beside its source file, with the
 * palette on show. The caller's png is filled only after escribe_png has succeeded.
 */
#include "workbench/exporta.h"

#include <cstdio>
#include <string>

#include "image/leerform.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "screen/graficos.h"

namespace {

// Up to this many numbered names are tried.
constexpr int kIntentos = 10000;

bool existe(const std::string& f) { return dos::access(f.c_str(), 0) == 0; }

}  // namespace

bool nombre_png(const char* fichero, char* png, size_t largo) {
    char host[512];
    if (fichero == nullptr || !dos::host_path(fichero, host, sizeof host)) return false;
    std::string base = host;
    const size_t barra = base.rfind('/');
    const size_t punto = base.rfind('.');
    // A dot is an extension only past the first character of the file name: /a/foto.vev gives
    // /a/foto, while /a/.vev and /a.b/foto stay whole.
    if (punto != std::string::npos && (barra == std::string::npos || punto > barra + 1)) base.resize(punto);
    std::string nombre = base + ".png";
    for (int n = 1; existe(nombre); ++n) {
        // The last name tried ends in -10000.
        if (n > kIntentos) return false;
        nombre = base + "-" + std::to_string(n) + ".png";
    }
    // A name that would be cut is refused, as it would point to another file.
    if (nombre.size() >= largo) return false;
    std::snprintf(png, largo, "%s", nombre.c_str());
    return true;
}

bool exporta_png(const imagenes& i, char* png, size_t largo) {
    char nombre[512];
    if (!nombre_png(imagen_ruta(i), nombre, sizeof nombre)) return false;
    DACcolor paleta[256];
    paleta_mostrada(paleta);
    if (!escribe_png(nombre, i.buffer, paleta)) return false;
    if (png != nullptr && largo > 0) std::snprintf(png, largo, "%s", nombre);
    return true;
}
