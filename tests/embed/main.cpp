// Describes the TGA pictures named on the command line as the file manager
// does; status 0 when each is one the converter reads.
#include <cstdio>

#include "image/leerform.h"

int main(int argc, char* argv[]) {
    int status = argc > 1 ? 0 : 2;
    for (int i = 1; i < argc; ++i) {
        char comentario[40];
        const bool legible = es_TGA(argv[i], comentario) == 1 && tga_legible(argv[i]);
        std::printf("%s: %s\n", argv[i], comentario);
        if (!legible) status = 1;
    }
    return status;
}
