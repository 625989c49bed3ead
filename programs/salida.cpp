#include "programs/salida.h"

#include <cstdio>

#include "platform/dos.h"

void modo_texto()
{
    REGS r{};
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
}

int fallo(const char* texto, const char* fichero)
{
    modo_texto();
    std::printf("%s %s\n", texto, fichero);
    std::fflush(stdout);
    return 1;
}
