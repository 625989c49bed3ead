// Interrupt vectors, masking and Ctrl-Break.
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"

InterruptHandler getvect(int intno) {
    pc::Machine& m = pc::machine();
    m.service();
    return m.timer().vector(intno);
}

void setvect(int intno, InterruptHandler handler) {
    pc::Machine& m = pc::machine();
    m.service();
    m.timer().set_vector(intno, handler);
}

// Masking must not deliver a tick on the way in: that is what it is for.
void disable() { pc::machine().timer().mask(); }

void enable() {
    pc::Machine& m = pc::machine();
    m.timer().unmask();
    m.service();
}

void ctrlbrk(int (*handler)()) {
    pc::Machine& m = pc::machine();
    m.service();
    m.timer().ctrlbreak_handler = handler;
}
