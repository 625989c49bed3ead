// __temp__.E__ on arbitrary bytes (fuzz_frames, or fuzz_frames_replay):
// the frame animation played from a file of a length the input's first
// three bytes give (the rest of the input repeated), the right button
// pressed every few ticks (the fourth byte says how many), in either mode.
#include "comun.h"
#include "image/imagen.h"
#include "input/graton.h"
#include "levels/process.h"
#include "platform/devices.h"
#include "platform/dos.h"

namespace {

int g_periodo = 1, g_ticks = 0;

// Every `g_periodo` ticks the right button is pressed and let go, and a
// key is typed (for the message about a file without eight frames): every
// wait of the animation ends.
void tick() {
    if (--g_ticks > 0) return;
    g_ticks = g_periodo;
    pc::machine().mouse().host_button(pc::MouseButton::Right, true);
    pc::machine().mouse().host_button(pc::MouseButton::Right, false);
    pc::machine().keyboard().push_char(' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const bool c256 = (data[3] & 0x80) != 0;
    fuzz::maquina(c256 ? prueba::Modo::C256 : prueba::Modo::C16);
    // On this machine's heap (a change of mode makes another).
    imagenes slot;
    imagen_imagen(&slot, 1, "f", 0);
    const size_t largo = (size_t{data[0]} | size_t{data[1]} << 8 | size_t{data[2]} << 16) % 600001;
    const std::vector<uint8_t> bytes = fuzz::repite(data + 4, size - 4, largo);
    fuzz::escribe("__temp__.E__", bytes.data(), bytes.size());
    g_ticks = g_periodo = 1 + (data[3] & 15);
    const InterruptHandler antes = getvect(0x1C);
    setvect(0x1C, tick);
    Anima_Regs(slot, 1 + (data[3] >> 4 & 1));
    setvect(0x1C, antes);
    discard_keys();
    // A press the animation did not take is not left for the next input.
    GRaton::EstadoBoton(GRaton::Derecho);
    GRaton::EstadoBoton(GRaton::Izquierdo);
    imagen_libera(&slot);
    return 0;
}

PIC_FUZZ_REPLAY
