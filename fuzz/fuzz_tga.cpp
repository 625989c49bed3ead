// The TGA header test and reader on arbitrary bytes (fuzz_tga, or
// fuzz_tga_replay over a corpus). Besides lector.h's checks: the comment
// fits the 40-character comment field, and es_TGA says a file is a picture
// exactly when the reader loads it.
#include "lector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepara(data, size);
    char comentario[64];
    std::memset(comentario, 0x7F, sizeof comentario);
    const int8_t es = es_TGA(fuzz::fichero().c_str(), comentario);
    if (std::memchr(comentario, '\0', 40) == nullptr) fuzz::falla("comment does not fit 40 characters");
    const bool legible = tga_legible(fuzz::fichero().c_str());
    const Lectura r = fuzz::comprueba(leerTGA);
    if ((es == 1) != legible || legible != (r == Lectura::Leida)) fuzz::falla("es_TGA and leerTGA disagree");
    std::vector<DACcolor> paleta(256);
    leerTGA(fuzz::fichero().c_str(), nullptr, paleta.data());   // the palette alone
    return 0;
}

PIC_FUZZ_REPLAY
