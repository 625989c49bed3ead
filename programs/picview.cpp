// picview: shows a VEV picture and waits for a key.
#include <cstdio>
#include <cstring>

#include "image/imagen.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/globales.h"
#include "programs/salida.h"
#include "screen/disco.h"

namespace {

bool se_puede_leer(const char* fichero)
{
    int h = dos::open(fichero, dos::O_RDONLY | dos::O_BINARY);
    if (h < 0)
        return false;
    dos::close(h);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    imagenes ima1;

    if (argc < 2) {
        std::printf("Error en la linea de parámetros\n");
        std::printf("Realizar la llamada :> picview  file.vev");
        std::fflush(stdout);
        return 0;
    }
    const char* vev = argv[1];

    std::memset(tabla, 0, sizeof tabla);
    inicializa_graficos();
    guardarPaletas();
    Grises();
    fadein(paletaactiva, 0);
    imagen_imagen(&ima1, 1, "Noname.vev", 0);

    if (!imagen_nombre_valido(vev) || !se_puede_leer(vev))
        return fallo("No se puede leer el fichero", vev);
    std::strcpy(ima1.file, vev);

    std::memset(ima1.buffer, 0, 64000);
    imagen_pon(ima1, 0);
    imagen_pon(ima1, 1);

    getch();
    modo_texto();
    return 0;
}
