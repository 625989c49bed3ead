// picconv: converts a 320 x 200 colour-mapped TGA picture to the active
// (grey) palette, shows it and writes it as a VEV file.
#include <cstdio>
#include <cstring>

#include "image/imagen.h"
#include "image/leerform.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/globales.h"
#include "programs/salida.h"
#include "screen/disco.h"


int main(int argc, char* argv[])
{
    imagenes ima1;

    if (argc < 3) {
        std::printf("Error en la linea de parámetros\n");
        std::printf("Realizar la llamada :> picconv  file.tga file.vev");
        std::fflush(stdout);
        return 0;
    }
    const char* tga = argv[1];
    const char* vev = argv[2];

    std::memset(tabla, 0, sizeof tabla);
    inicializa_graficos();
    guardarPaletas();
    Grises();
    fadein(paletaactiva, 0);
    imagen_imagen(&ima1, 1, "Noname.vev", 1);

    // A name the record cannot hold is refused, never cut to another name.
    // Without the second check a missing or foreign file would be written
    // out as whatever the buffer held, and reported as a success.
    // TGA, LBM or PNG, told apart by content.
    const int8_t tipo = imagen_nombre_valido(tga) ? tipo_imagen(tga) : int8_t{-1};
    if (tipo < 1 || !imagen_legible(tga, tipo))
        return fallo("No se puede leer el fichero", tga);
    std::strcpy(ima1.file, tga);
    ima1.tipo = tipo;

    std::memset(ima1.buffer, 0, 64000);
    imagen_pon(ima1, 0);
    convertColores(ima1.buffer);
    imagen_pon(ima1, 1);

    escribe_en_disco(vev, ima1.buffer, 64000, 0);
    // escribe_en_disco reports nothing; a file we cannot write to is still
    // a failure the user must hear about.
    bool escrito = dos::access(vev, 2) == 0;

    getch();
    if (!escrito)
        return fallo("No se puede escribir el fichero", vev);
    modo_texto();
    return 0;
}
