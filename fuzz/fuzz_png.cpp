// The PNG reader on arbitrary bytes (fuzz_png, or fuzz_png_replay); what it
// loads is written back and must read back the same (for one input in
// eight: compressing costs more than reading).
#include "lector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepara(data, size);
    const Lectura r = fuzz::comprueba(leerPNG);
    if ((r == Lectura::Leida) != imagen_legible(fuzz::fichero().c_str(), 3)) fuzz::falla("imagen_legible disagrees");
    if (r == Lectura::Leida && size % 8 == 0) {
        static std::vector<uint8_t> buffer(64000), otra(64000);
        static std::vector<DACcolor> paleta, otra_paleta(256);
        paleta.assign(256, DACcolor{0, 0, 0});
        leerPNG(fuzz::fichero().c_str(), buffer.data(), paleta.data());
        if (!escribe_png(fuzz::fichero().c_str(), buffer.data(), paleta.data())) fuzz::falla("cannot write it back");
        if (leerPNG(fuzz::fichero().c_str(), otra.data(), otra_paleta.data()) != Lectura::Leida || otra != buffer)
            fuzz::falla("written picture reads back otherwise");
    }
    return 0;
}

PIC_FUZZ_REPLAY
