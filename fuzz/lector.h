// What every picture reader's fuzz target checks besides comun.h: a
// refused file leaves buffer and palette exactly as they were, a loaded one
// sets only 6-bit palette entries.
#pragma once

#include "comun.h"
#include "image/leerform.h"

namespace fuzz {

inline const std::string& fichero() {
    static const std::string ruta = carpeta().ruta("f");
    return ruta;
}

// Writes the bytes to the file the reader will read.
inline void prepara(const uint8_t* data, size_t size) {
    maquina(prueba::Modo::Texto);
    escribe("f", data, size);
}

// Runs `leer` over the file; returns what it said.
inline Lectura comprueba(Lectura (*leer)(const char*, uint8_t*, DACcolor*)) {
    // Kept from one input to the next: a fuzzer runs thousands a second.
    static const std::vector<uint8_t> lleno(64000, 0xA5);
    static std::vector<uint8_t> buffer;
    static std::vector<DACcolor> paleta;
    buffer = lleno;
    paleta.assign(256, DACcolor{0x2A, 0x15, 0x3F});
    const Lectura r = leer(fichero().c_str(), buffer.data(), paleta.data());
    if (r != Lectura::Leida) {
        if (buffer != lleno) falla("refused file changed the buffer");
        for (const DACcolor& c : paleta)
            if (c.R != 0x2A || c.G != 0x15 || c.B != 0x3F) falla("refused file changed the palette");
    }
    for (const DACcolor& c : paleta)
        if (c.R > 63 || c.G > 63 || c.B > 63) falla("palette entry beyond 6 bits");
    return r;
}

}  // namespace fuzz
