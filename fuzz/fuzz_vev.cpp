// A VEV picture on arbitrary bytes (fuzz_vev, or fuzz_vev_replay): any
// file reads as one, its first 64000 bytes the picture, a short one leaving
// the rest of the buffer as it was (only an empty file or a short text is
// not shown as one); shown in either mode (the input's length says which),
// the screen holds what was read.
#include <algorithm>

#include "comun.h"
#include "image/leerform.h"
#include "platform/vga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool c256 = (size & 1) != 0;
    fuzz::maquina(c256 ? prueba::Modo::C256 : prueba::Modo::C16);
    const std::string f = fuzz::escribe("f.vev", data, size);
    static std::vector<uint8_t> buffer, esperado;
    buffer.assign(64000, 0xA5);
    esperado.assign(64000, 0xA5);
    if (size > 0) std::memcpy(esperado.data(), data, std::min<size_t>(size, 64000));
    if (leerVEV(f.c_str(), buffer.data()) != Lectura::Leida) fuzz::falla("a file that is there is not read");
    if (buffer != esperado) fuzz::falla("the buffer is not the file's first bytes");
    const int8_t tipo = tipo_imagen(f.c_str());
    if (tipo < -1 || tipo > 3 || (size == 64000 && tipo == 1)) fuzz::falla("tipo_imagen out of its range");
    // What no reader claims is shown as a VEV picture unless it is empty
    // or a short text.
    const Lectura mira = mira_VEV(f.c_str());
    if ((mira == Lectura::Vacia) != (size == 0) || (mira == Lectura::Texto && size >= 64000))
        fuzz::falla("mira_VEV says otherwise");
    showVEV(16, 26, buffer.data());
    const pc::Vga& vga = pc::machine().vga();
    for (int y = 0; y < 200; y += 23)
        for (int x = 0; x < 320; ++x) {
            const uint8_t v = buffer[static_cast<size_t>(y * 320 + x)];
            if (vga.get_pixel(16 + x, 26 + y) != (c256 ? v : (v & 15))) fuzz::falla("the screen is not the picture");
        }
    return 0;
}

PIC_FUZZ_REPLAY
