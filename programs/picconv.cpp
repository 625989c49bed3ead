// picconv: converts a picture (TGA, ILBM or PNG) to the active (grey)
// palette, shows it and writes it as a VEV file or an indexed PNG.
#include <cstdio>
#include <cstring>

#include "image/imagen.h"
#include "image/leerform.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/opciones.h"
#include "programs/salida.h"
#include "screen/buffer.h"
#include "screen/disco.h"
#include "screen/graficos.h"
#include "screen/idioma.h"

namespace {

const programa kPicconv = {
    "picconv",
    N_("Realizar la llamada :> picconv  file.tga file.vev"),
    LN_("picconv converts a 320 x 200 picture (TGA, ILBM or PNG, told apart by\n"
        "content; another size with --ajustar or --recortar) to the grey palette\n"
        "of the display mode chosen at the prompt, shows it and writes it as a VEV\n"
        "picture (64000 bytes, one a pixel) or, when the output's name ends in\n"
        ".png, as an indexed PNG in the greys it is shown in; then waits for a key."),
    LN_("file.tga file.vev"),
    LN_("  file.tga      the picture to read: TGA (colour-mapped, grey or true\n"
        "                colour, plain or run-length encoded), ILBM or PNG\n"
        "  file.vev      the picture to write (file.png: as a PNG); an old file is\n"
        "                replaced only once the new one is written whole (a longer\n"
        "                VEV keeps its tail)\n"),
    2,
    0,
    nullptr,
    nullptr,
    kSinMostrar | kAjuste,
};

}   // namespace

int main(int argc, char* argv[]) {
    imagenes ima1;

    const char* ficheros[2];
    Pedidos pedidos;
    lee_argumentos(kPicconv, argc, argv, ficheros, &pedidos);
    const char* tga = ficheros[0];
    const char* vev = ficheros[1];
    // Writing the output over the input (itself, a link to it) would lose it.
    if (dos::same_file(tga, vev)) {
        std::printf(_("No se puede escribir el fichero %s: es el fichero de entrada\n"), vev);
        std::fflush(stdout);
        return kSalidaFallo;
    }

    std::memset(tabla, 0, sizeof tabla);
    if (pedidos.sin_mostrar) arranca_sin_mostrar();
    else inicializa_graficos();
    guardarPaletas();
    Grises();
    if (!pedidos.sin_mostrar) fadein(paletaactiva, 0);
    imagen_imagen(&ima1, 1, "Noname.vev", 1);

    imagen_nombra(&ima1, tga);
    // TGA, LBM or PNG, told apart by content; anything else goes to the TGA
    // reader, which says why it cannot read it.
    const int8_t tipo = tipo_imagen(tga);
    ima1.tipo = tipo >= 1 ? tipo : int16_t{1};
    std::memset(ima1.buffer, 0, kTamImagen);
    // Read once: what is converted is what the reader took, or nothing.
    const Lectura leida = imagen_lee(ima1, tga, pedidos.ajuste);
    if (leida != Lectura::Leida) return fallo(_("No se puede leer el fichero"), tga, lectura_texto(leida));
    imagen_convierte(ima1);
    if (!pedidos.sin_mostrar) imagen_pon(ima1, 1);

    const Motivo escrito = graba_salida(vev, ima1.buffer);
    if (escrito != Motivo::Ninguno) fallo_pendiente(_("No se puede escribir el fichero"), vev, motivo_texto(escrito));

    if (!pedidos.sin_mostrar) getch();
    return termina();
}
