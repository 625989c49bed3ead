// The ILBM reader on arbitrary bytes (fuzz_lbm, or fuzz_lbm_replay).
#include "lector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepara(data, size);
    const Lectura r = fuzz::comprueba(leerLBM);
    if ((r == Lectura::Leida) != imagen_legible(fuzz::fichero().c_str(), 2)) fuzz::falla("imagen_legible disagrees");
    return 0;
}

PIC_FUZZ_REPLAY
