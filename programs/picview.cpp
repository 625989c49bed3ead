// picview: shows a VEV picture and waits for a key.
#include <cstdio>
#include <cstring>

#include "image/imagen.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/globales.h"
#include "programs/opciones.h"
#include "programs/salida.h"
#include "screen/disco.h"

namespace {

const programa kPicview = {
    "picview",
    "Realizar la llamada :> picview  file.vev",
    "picview shows a VEV picture (64000 bytes, one a pixel; a shorter file fills\n"
    "the rows it holds, a longer one shows its first 64000 bytes) in the display\n"
    "mode chosen at the prompt, then waits for a key.",
    "file.vev",
    "  file.vev      the picture to show\n",
    1,
};

}  // namespace

int main(int argc, char* argv[])
{
    imagenes ima1;

    const char* ficheros[1];
    lee_argumentos(kPicview, argc, argv, ficheros);
    const char* vev = ficheros[0];

    std::memset(tabla, 0, sizeof tabla);
    inicializa_graficos();
    guardarPaletas();
    Grises();
    fadein(paletaactiva, 0);
    imagen_imagen(&ima1, 1, "Noname.vev", 0);

    imagen_nombra(&ima1, vev);
    std::memset(ima1.buffer, 0, 64000);
    const Lectura leida = imagen_lee(ima1, vev);
    if (leida != Lectura::leida)
        return fallo("No se puede leer el fichero", vev, lectura_texto(leida));
    imagen_pon(ima1, 1);

    getch();
    return termina();
}
