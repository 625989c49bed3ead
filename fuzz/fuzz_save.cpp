// A window's save file on arbitrary bytes (fuzz_save, or fuzz_save_replay):
// the first nine bytes place the window (four 16-bit corners, the mode),
// the rest take the place of what the window saved. Closing it puts back
// at most its own area: nothing around it changes.
#include "comun.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "ui/ventana.h"

namespace {

int16_t le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// The pixels of the ring of width 2 around (x1, y1)-(x2, y2) that are on
// the screen.
std::vector<uint8_t> anillo(int x1, int y1, int x2, int y2) {
    const pc::Vga& vga = pc::machine().vga();
    std::vector<uint8_t> v;
    auto mira = [&](int x, int y) {
        if (x >= 0 && x < 640 && y >= 0 && y < 480 && (x < x1 || x > x2 || y < y1 || y > y2))
            v.push_back(vga.get_pixel(x, y));
    };
    for (int x = x1 - 2; x <= x2 + 2; ++x)
        for (int d : {-2, -1}) {
            mira(x, y1 + d);
            mira(x, y2 - d);
        }
    for (int y = y1; y <= y2; ++y)
        for (int d : {-2, -1}) {
            mira(x1 + d, y);
            mira(x2 - d, y);
        }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    fuzz::maquina((data[8] & 1) ? prueba::Modo::C256 : prueba::Modo::C16);
    // Corners anywhere near the screen, some of the window off it; at least
    // as large as its title bar and title, as every window is.
    const int x1 = le16(data) % 700 - 30, y1 = le16(data + 2) % 540 - 30;
    const int x2 = x1 + 40 + std::abs(le16(data + 4) % 300), y2 = y1 + 16 + std::abs(le16(data + 6) % 300);
    setfillstyle(SOLID_FILL, data[8] >> 1);
    bar(0, 0, 639, 479);
    for (int k = 0; k < 40; ++k) putpixel((k * 97) % 640, (k * 61) % 480, k);
    ventanas v;
    ventana_ventana(&v, x1, y1, x2, y2, "fuzz", "fuzz.dat");
    const std::vector<uint8_t> antes = anillo(x1, y1, x2, y2);
    ventana_pon(v);
    char ruta[4096];
    if (!dos::scratch_path("fuzz.dat", ruta, sizeof ruta)) fuzz::falla("no scratch folder");
    FILE* f = std::fopen(ruta, "wb");
    if (f == nullptr) fuzz::falla("cannot write the save file");
    if (size > 9) std::fwrite(data + 9, 1, size - 9, f);
    std::fclose(f);
    ventana_quita(v);
    if (anillo(x1, y1, x2, y2) != antes) fuzz::falla("closing the window changed the screen around it");
    return 0;
}

PIC_FUZZ_REPLAY
