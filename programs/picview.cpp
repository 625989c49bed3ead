// picview: shows a picture and waits for a key.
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
#include "screen/graficos.h"
#include "screen/idioma.h"

namespace {

const programa kPicview = {
    "picview",
    N_("Realizar la llamada :> picview  file.vev"),
    LN_("picview shows a picture in the display mode chosen at the prompt, then\n"
        "waits for a key. A VEV picture (64000 bytes, one a pixel; a shorter file\n"
        "fills the rows it holds, a longer one shows its first 64000 bytes) is shown\n"
        "as it stands; a TGA, ILBM or PNG, told apart by content, is read by its\n"
        "reader and shown in the greys of the mode (one that is not 320 x 200 with\n"
        "--ajustar or --recortar). An empty file, a short text or a picture its\n"
        "reader refuses ends the program with the reason."),
    LN_("file.vev"),
    LN_("  file.vev      the picture to show\n"),
    1,
    0,
    nullptr,
    nullptr,
    kAjuste,
};

}   // namespace

// The graphics mode is already up when the file is first looked at, so a refusal has to leave
// through fallo, which goes back to text before printing.
int main(int argc, char* argv[]) {
    imagenes ima1;

    const char* ficheros[1];
    Pedidos pedidos;
    lee_argumentos(kPicview, argc, argv, ficheros, &pedidos);
    const char* vev = ficheros[0];

    std::memset(tabla, 0, sizeof tabla);
    inicializa_graficos();
    guardarPaletas();
    Grises();
    fadein(paletaactiva, 0);
    imagen_imagen(&ima1, 1, "Noname.vev", 0);

    imagen_nombra(&ima1, vev);
    // By content: what no other reader claims is a VEV picture, unless
    // there is nothing in it to show.
    const int8_t tipo = tipo_imagen(vev);
    ima1.tipo = tipo > 0 ? tipo : int16_t{0};
    // mira_VEV checks only a negative type: -1, say, is stored as 0 and read as a VEV once the
    // check passes. Types from 0 up go straight to imagen_lee.
    Lectura leida = tipo < 0 ? mira_VEV(vev) : Lectura::Leida;
    // A short VEV fills only its first rows, so the buffer is cleared to leave the others at index
    // 0: 32000 bytes give rows 0 to 99, and 100 to 199 stay blank.
    std::memset(ima1.buffer, 0, kTamImagen);
    if (leida == Lectura::Leida) leida = imagen_lee(ima1, vev, pedidos.ajuste);
    // leida holds the first refusal, from the check or from the reader, so one exit reports both.
    if (leida != Lectura::Leida) return fallo(_("No se puede leer el fichero"), vev, lectura_texto(leida));
    imagen_convierte(ima1);
    imagen_pon(ima1, 1);

    getch();
    return termina();
}
