// The mouse class over the mouse driver (interrupt 33h).
#include "input/graton.h"

#include <cstring>

#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"

// The corner where the class last drew its pointer. The saved background goes back here, so each
// new drawing sets both coordinates along with a fresh getimage.
int16_t GRaton::oldx = 0;
int16_t GRaton::oldy = 0;
int16_t GRaton::cual = 0;
int16_t GRaton::mostrado = 0;
// Starts at 0 before any constructor runs. With a driver present raton_modulo resets it and sets
// the count to 1, and raton makes it 2; the last object destroyed shuts down.
int16_t GRaton::Activado = 0;
uint8_t* GRaton::Buffer = nullptr;

uint8_t* fondo_raton = nullptr;
int16_t raton_posx = 0, raton_posy = 0, raton_boton = 0;

namespace {

// Static storage: the pointer bitmap and the area under a drawn pointer are
// valid from the first instruction on, whatever machine is running, and the
// timer routine can never meet a null or released block.
uint8_t bloque_raton[1024];
// Large enough for a 33 x 33 block in either 640 x 480 mode.
uint8_t bloque_fondo[8192];

// The module's own object; with `raton` the count keeps one reset and one
// release of the driver.
GRaton raton_modulo;

}   // namespace

GRaton raton;

namespace {

REGPACK llamada(unsigned ax, unsigned bx = 0, unsigned cx = 0, unsigned dx = 0) {
    REGPACK pack{};
    pack.r_ax = static_cast<uint16_t>(ax);
    pack.r_bx = static_cast<uint16_t>(bx);
    pack.r_cx = static_cast<uint16_t>(cx);
    pack.r_dx = static_cast<uint16_t>(dx);
    intr(0x33, &pack);
    return pack;
}

bool fondo_disponible(int x, int y) {
    unsigned tam = imagesize(x, y, x + 32, y + 32);
    if (tam == 0 || tam == 0xFFFF || tam > sizeof bloque_fondo) return false;
    fondo_raton = bloque_fondo;
    return true;
}

}   // namespace

uint8_t* buff_raton = bloque_raton;

GRaton::GRaton() {
    if (Activado != 0) {
        ++Activado;
        return;
    }
    REGPACK r = Raton(Inicializar);
    int16_t ax = static_cast<int16_t>(r.r_ax);
    Activado = static_cast<int16_t>(ax < 0 ? -ax : ax);
    if (Activado == 0) return;
    REGPACK tam = Raton(LeerEspacioBuffer);
    delete[] Buffer;
    Buffer = new uint8_t[tam.r_bx ? tam.r_bx : 1];
    cual = 0;
    mostrado = 0;
    Raton(MostrarCursor);
}

GRaton::~GRaton() {
    if (Activado == 0) return;
    if (Activado == 1) {
        Raton(OcultarCursor);
        delete[] Buffer;
        Buffer = nullptr;
    }
    --Activado;
}

REGPACK GRaton::Raton(Servicio X, unsigned BX, unsigned CX, unsigned DX, unsigned SI, unsigned DI, unsigned ES) {
    REGPACK pack{};
    if (Activado == 0 && X != Inicializar) return pack;

    if (cual == 1 && X == MostrarCursor) {
        REGPACK pos = llamada(LeerPosicionYBotones);
        int x = pos.r_cx;
        int y = pos.r_dx;
        if (x > 607) x = 607;   // the 32-pixel bitmap must fit in 640 columns
        if (mostrado == 0) {
            if (fondo_disponible(x, y)) {
                getimage(x, y, x + 32, y + 32, fondo_raton);
                put_raton_cursor(x, y, buff_raton);
                oldx = static_cast<int16_t>(x);
                oldy = static_cast<int16_t>(y);
                mostrado = 1;
            }
        } else if (x != oldx || y != oldy) {
            putimage(oldx, oldy, fondo_raton, COPY_PUT);
            if (fondo_disponible(x, y)) {
                getimage(x, y, x + 32, y + 32, fondo_raton);
                put_raton_cursor(x, y, buff_raton);
                oldx = static_cast<int16_t>(x);
                oldy = static_cast<int16_t>(y);
            } else {
                mostrado = 0;
            }
        }
        pack.r_ax = static_cast<uint16_t>(X);
        return pack;
    }
    if (cual == 1 && X == OcultarCursor) {
        if (mostrado && fondo_raton != nullptr) putimage(oldx, oldy, fondo_raton, COPY_PUT);
        mostrado = 0;
        pack.r_ax = static_cast<uint16_t>(X);
        return pack;
    }

    pack.r_ax = static_cast<uint16_t>(X);
    pack.r_bx = static_cast<uint16_t>(BX);
    pack.r_cx = static_cast<uint16_t>(CX);
    pack.r_dx = static_cast<uint16_t>(DX);
    pack.r_si = static_cast<uint16_t>(SI);
    pack.r_di = static_cast<uint16_t>(DI);
    pack.r_es = static_cast<uint16_t>(ES);
    intr(0x33, &pack);
    return pack;
}

void GRaton::MuestraCursor() { Raton(MostrarCursor); }

void GRaton::OcultaCursor() { Raton(OcultarCursor); }

int GRaton::PosicionHorizontal() {
    if (Activado == 0) return 0;
    return Raton(LeerPosicionYBotones).r_cx;
}

int GRaton::PosicionVertical() {
    if (Activado == 0) return 0;
    return Raton(LeerPosicionYBotones).r_dx;
}

int GRaton::EstadoBoton(Boton X) {
    if (Activado == 0) return 0;
    return Raton(LeerPulsacionBoton, static_cast<unsigned>(X)).r_bx != 0 ? 1 : 0;
}

void GRaton::FijaLimites(unsigned X1, unsigned Y1, unsigned X2, unsigned Y2) {
    if (Activado == 0) return;
    OcultaCursor();
    Raton(FijarLimitesHorizontales, 0, X1, X2);
    Raton(FijarLimitesVerticales, 0, Y1, Y2);
    MuestraCursor();
}

void GRaton::PunteroGrafico(unsigned PX, unsigned PY, unsigned* BitMaps) {
    // A flat address has no segment; the low and high words stand in for
    // offset and segment.
    auto dir = reinterpret_cast<uintptr_t>(BitMaps);
    Raton(DefinirPunteroGrafico, PX, PY, static_cast<unsigned>(dir & 0xFFFF), 0, 0,
          static_cast<unsigned>((dir >> 16) & 0xFFFF));
}

void GRaton::put_raton_cursor(int x, int y, const uint8_t* buffer) {
    if (buffer == nullptr) return;
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 32; ++j) {
            switch (buffer[i * 32 + j]) {
                case 7: putpixel(x + j, y + i, CLARO); break;
                case 8: putpixel(x + j, y + i, OSCURO); break;
                case 15: putpixel(x + j, y + i, BLANCO); break;
                default: break;
            }
        }
    }
}
