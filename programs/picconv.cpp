// picconv: converts a 320 x 200 picture (TGA, ILBM or PNG) to the active
// (grey) palette, shows it and writes it as a VEV file.
#include <cstdio>
#include <cstring>

#include "image/imagen.h"
#include "image/leerform.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/globales.h"
#include "programs/opciones.h"
#include "programs/salida.h"
#include "screen/disco.h"

namespace {

const programa kPicconv = {
    "picconv",
    "Realizar la llamada :> picconv  file.tga file.vev",
    "picconv converts a 320 x 200 picture (TGA, ILBM or PNG, told apart by\n"
    "content) to the grey palette\n"
    "of the display mode chosen at the prompt, shows it and writes it as a VEV\n"
    "picture (64000 bytes, one a pixel), then waits for a key.",
    "file.tga file.vev",
    "  file.tga      the picture to read: TGA (colour-mapped, grey or true\n"
    "                colour, plain or run-length encoded), ILBM or PNG\n"
    "  file.vev      the picture to write; an old file is replaced only once\n"
    "                the new one is written whole (a longer one keeps its tail)\n",
    2,
};

}  // namespace

int main(int argc, char* argv[])
{
    imagenes ima1;

    const char* ficheros[2];
    lee_argumentos(kPicconv, argc, argv, ficheros);
    const char* tga = ficheros[0];
    const char* vev = ficheros[1];
    // Writing the output over the input (itself, a link to it) would lose it.
    if (dos::same_file(tga, vev)) {
        std::printf("No se puede escribir el fichero %s: es el fichero de entrada\n", vev);
        std::fflush(stdout);
        return kSalidaFallo;
    }

    std::memset(tabla, 0, sizeof tabla);
    inicializa_graficos();
    guardarPaletas();
    Grises();
    fadein(paletaactiva, 0);
    imagen_imagen(&ima1, 1, "Noname.vev", 1);

    imagen_nombra(&ima1, tga);
    // TGA, LBM or PNG, told apart by content; anything else goes to the TGA
    // reader, which says why it cannot read it.
    const int8_t tipo = tipo_imagen(tga);
    ima1.tipo = tipo >= 1 ? tipo : int16_t{1};
    std::memset(ima1.buffer, 0, 64000);
    // Read once: what is converted is what the reader took, or nothing.
    const Lectura leida = imagen_lee(ima1, tga);
    if (leida != Lectura::leida)
        return fallo("No se puede leer el fichero", tga, lectura_texto(leida));
    convertColores(ima1.buffer);
    imagen_pon(ima1, 1);

    const Motivo escrito = graba_en_disco(vev, ima1.buffer, 64000);
    if (escrito != Motivo::Ninguno)
        fallo_pendiente("No se puede escribir el fichero", vev, motivo_texto(escrito));

    getch();
    return termina();
}
