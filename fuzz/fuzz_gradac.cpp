// GRADAC.COL on arbitrary bytes (fuzz_gradac, or fuzz_gradac_replay): the
// gradation palette made active in either mode (the input's length says
// which) gives interface colours of that mode and a DAC of 6-bit entries.
#include "comun.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/vga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::maquina((size & 1) ? prueba::Modo::C256 : prueba::Modo::C16);
    fuzz::escribe("GRADAC.COL", data, size);
    guardarPaletas();
    ColorGradacion();
    putpaleta(paletaactiva);
    for (int c : {NEGRO, OSCURO, CLARO, BLANCO})
        if (c < 0 || c >= COLORES) fuzz::falla("an interface colour outside the mode");
    static const std::vector<uint8_t> patron = [] {
        std::vector<uint8_t> v(64000);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 7);
        return v;
    }();
    std::vector<uint8_t> pic = patron;
    convertColores(pic.data());
    if (!fuzz::bajo(pic, COLORES)) fuzz::falla("a converted pixel outside the mode");
    Grises();
    return 0;
}

PIC_FUZZ_REPLAY
