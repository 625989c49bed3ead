// icons.zph on arbitrary bytes (fuzz_icons, or fuzz_icons_replay): each
// pointer shape the file holds (or lacks) drawn by the program at places
// from the input, and hiding it puts back the screen under it.
#include "comun.h"
#include "input/graton.h"
#include "platform/bgi.h"
#include "screen/puntero.h"

namespace {

// The 33 x 33 pixels from (x, y), those off the screen as 0.
std::vector<uint8_t> zona(int x, int y) {
    std::vector<uint8_t> v(33 * 33, 0);
    getpixels(x, y, x + 32, y + 32, v.data());
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::maquina((size & 1) ? prueba::Modo::C256 : prueba::Modo::C16);
    fuzz::escribe("icons.zph", data, size);
    GRaton::cual = 1;
    for (int op = 0; op < 6; ++op) {
        const uint8_t b = size > 0 ? data[static_cast<size_t>(op) % size] : 0;
        const int x = (b * 5) % 640, y = (b * 3) % 480;
        GRaton::Raton(GRaton::FijarPosicion, 0, static_cast<unsigned>(x), static_cast<unsigned>(y));
        while (GRaton::mostrado) GRaton::OcultaCursor();
        const std::vector<uint8_t> antes = zona(std::min(x, 607), y);
        fija_raton(op);
        GRaton::OcultaCursor();
        if (zona(std::min(x, 607), y) != antes) fuzz::falla("hiding the pointer did not put the screen back");
    }
    GRaton::cual = 0;
    return 0;
}

PIC_FUZZ_REPLAY
