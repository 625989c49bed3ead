// Graphics start-up, bevelled boxes, the workbench background, the pointer
// bitmaps, the heap panel and record files.
#include "screen/disco.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/outtext.h"

int8_t TIPOVGA = 0;
int16_t COLORES = 0;
int16_t colores_pedidos = 0;

// [SECTION] start-up

namespace {

// After the card's message, unless the answer was given beforehand.
void espera_tecla(bool pedido)
{
    if (!pedido)
        std::printf("Pulse una tecla\n");
    std::fflush(stdout);
    if (!pedido)
        getch();
}

}  // namespace

void inicializa_graficos()
{
    std::printf("\nIntroducir el tipo de pantalla a usar:\n");
    std::printf("           1) 16 colores:\n");
    std::printf("           2) 256 Colores:\n");
    std::printf("     Elegir la opción (1-2): ");
    std::fflush(stdout);

    // An answer given beforehand takes the keys the prompt would wait for.
    const bool pedido = colores_pedidos == 16 || colores_pedidos == 256;
    int tecla = pedido ? (colores_pedidos == 16 ? '1' : '2') : getch();
    if (tecla == '1') {
        initVGA();
        TIPOVGA = 0;
        COLORES = 16;
    } else if (tecla == '2') {
        REGS r{};
        r.x.ax = 0x4F03;
        int86(0x10, &r, &r);
        if (r.h.al == 0x4F) {
            std::printf("\n\nInicializando tarjeta VGA 640x480x256\n");
            espera_tecla(pedido);
            initSVGA256();
            TIPOVGA = 1;
            COLORES = 256;
        } else {
            std::printf("\n\nInicializando tarjeta VGA 640x480x16\n");
            espera_tecla(pedido);
            initVGA();
            TIPOVGA = 0;
            COLORES = 16;
        }
    }
}

void initVGA()
{
    int gd = VGA, gm = VGAHI;
    registerfarbgidriver(EGAVGA_driver_far);
    initgraph(&gd, &gm, "");
}

void initSVGA256()
{
    installuserdriver("svga256", detectSVGA256);
    registerfarbgidriver(SVGA256_driver_far);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
}

void initSVGA320()
{
    installuserdriver("svga256", detectSVGA320);
    registerfarbgidriver(SVGA256_driver_far);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
}

int detectSVGA256()
{
    int gd = 0, gm = 0;
    detectgraph(&gd, &gm);
    return gd == CGA ? grError : 2;
}

int detectSVGA320()
{
    int gd = 0, gm = 0;
    detectgraph(&gd, &gm);
    return gd == CGA ? grError : 0;
}

void checkerrors()
{
    int codigo = graphresult();
    if (codigo != grOk) {
        std::printf("Graphics error: %s\n", grapherrormsg(codigo));
        std::printf("Press any key to halt:");
        std::fflush(stdout);
        getch();
        std::exit(1);
    }
}

// [SECTION] drawing primitives

namespace {

// A light box with a black outline; `arriba` for the top and left inner
// edges, `abajo` for the bottom and right ones (left as the colour).
void caja(int x1, int y1, int x2, int y2, uint8_t arriba, uint8_t abajo)
{
    RelojGuard guarda;
    setcolor(NEGRO);
    setfillstyle(SOLID_FILL, CLARO);
    bar(x1, y1, x2, y2);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    myrectangle(x1, y1, x2, y2);
    setcolor(arriba);
    line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    setcolor(abajo);
    line(x2 - 1, y2 - 1, x1 + 1, y2 - 1);
    line(x2 - 1, y2 - 1, x2 - 1, y1 + 1);
}

}  // namespace

void recuadro(int x1, int y1, int x2, int y2)
{
    caja(x1, y1, x2, y2, BLANCO, OSCURO);
}

void recuadro2(int x1, int y1, int x2, int y2)
{
    caja(x1, y1, x2, y2, OSCURO, BLANCO);
}

void fondo_pon()
{
    RelojGuard guarda;
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, CLARO);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    recuadro(12, 22, 340, 230);     // upper slot
    recuadro2(14, 24, 338, 228);
    recuadro(12, 249, 340, 457);    // lower slot
    recuadro2(14, 251, 338, 455);
    recuadro(342, 22, 589, 230);    // histogram panels
    recuadro(342, 249, 589, 457);
    recuadro(10, 460, 630, 475);    // status strip
    GRaton::MuestraCursor();
}

void fondo_quita()
{
    RelojGuard guarda;
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, getmaxx(), getmaxy());
    GRaton::MuestraCursor();
}

void fija_raton(int op)
{
    GRaton::OcultaCursor();
    lee_datos("icons.zph", buff_raton, 1024, static_cast<int16_t>(op));
    GRaton::MuestraCursor();
}

int recta(int x1, int y1, int x2, int y2, int val)
{
    float b = 0.0f;
    if (x1 != x2)
        b = static_cast<float>((static_cast<long double>(x1) * y2 - static_cast<long double>(x2) * y1) /
                               (x1 - x2));
    float a = 0.0f;
    if (x1 != 0)
        a = static_cast<float>((y1 - static_cast<long double>(b)) / x1);
    else if (x2 != 0)
        a = static_cast<float>((y2 - static_cast<long double>(b)) / x2);
    return static_cast<int>(static_cast<long double>(val) * a + b);
}

namespace {

[[noreturn]] void heap_fatal(const char* texto)
{
    closegraph();
    std::printf("%s", texto);
    std::fflush(stdout);
    std::exit(255);
}

}  // namespace

void control()
{
    RelojGuard guarda;
    GRaton::OcultaCursor();
    char texto[32];
    setfillstyle(SOLID_FILL, BLANCO);
    bar(400, 450, 600, 479);
    std::snprintf(texto, sizeof texto, "%lu", farcoreleft());
    myouttextxy(400, 450, texto);
    std::snprintf(texto, sizeof texto, "%u", coreleft());
    myouttextxy(400, 460, texto);
    moveto(1, 1);

    if (farheapcheck() == _HEAPCORRUPT) {
        myouttextxy(400, 470, "Heap is corrupted.\n");
        std::exit(255);
    }
    myouttextxy(400, 470, "Heap is OK.\n");
    if (farheapfillfree(1) < 0)
        heap_fatal("Heap corrupted.\n");
    int libre = farheapcheckfree(1);
    if (libre == _HEAPCORRUPT)
        heap_fatal("Heap corrupted.\n");
    if (libre == _BADVALUE)
        heap_fatal("Bad value in free space.\n");
    if (libre < 0)
        heap_fatal("Unknown error.\n");
    GRaton::MuestraCursor();
}

// [SECTION] record files

namespace {

// Record numbers are 16-bit and sizes 32-bit; the offset is their 32-bit
// product, as the file system saw it.
long desplazamiento(int32_t tam, int16_t numero)
{
    uint32_t producto = static_cast<uint32_t>(static_cast<int32_t>(numero)) * static_cast<uint32_t>(tam);
    return static_cast<int32_t>(producto);
}

}  // namespace

namespace {

// Every byte, in the transfers of at most 65535 bytes the disk takes.
bool escribe_todo(int h, const uint8_t* p, uint32_t n)
{
    while (n > 0) {
        const unsigned trozo = n < 32768 ? n : 32768;
        if (dos::write(h, p, trozo) != static_cast<int>(trozo))
            return false;
        p += trozo;
        n -= trozo;
    }
    return true;
}

// Up to n bytes, to the end of the file; how many came.
uint32_t lee_todo(int h, uint8_t* p, uint32_t n)
{
    uint32_t hecho = 0;
    while (hecho < n) {
        const unsigned trozo = n - hecho < 32768 ? n - hecho : 32768;
        const int r = dos::read(h, p + hecho, trozo);
        if (r <= 0)
            break;
        hecho += static_cast<uint32_t>(r);
    }
    return hecho;
}

// An existing file opened with `modo`, or -1 with *existe telling whether
// it is there at all. Opening first spares a lookup on the usual path; the
// open's reason stays in errno.
int abre_existente(const char* nombre, int modo, bool* existe)
{
    const int h = dos::open(nombre, modo | dos::O_BINARY);
    *existe = h >= 0;
    if (h < 0) {
        const int e = errno;
        *existe = dos::access(nombre, 0) == 0;
        errno = e;
    }
    return h;
}

// A record file opened for writing, made (empty) first when missing.
int abre_para_escribir(const char* nombre)
{
    bool existe;
    const int h = abre_existente(nombre, dos::O_RDWR, &existe);
    if (h >= 0 || existe)
        return h;
    const int c = dos::creat(nombre, dos::S_IREAD | dos::S_IWRITE);
    if (c >= 0)
        dos::close(c);
    return dos::open(nombre, dos::O_RDWR | dos::O_BINARY);
}

// Closes h after writing; 0, or -1 with the first failure's errno.
int cierra_escrito(int h, bool escrito)
{
    int e = escrito ? 0 : errno;
    if (dos::close(h) != 0 && escrito) {
        escrito = false;
        e = errno;
    }
    if (!escrito)
        errno = e;
    return escrito ? 0 : -1;
}

// Record `numero` of an existing file opened with `modo`; 0, or -1 when
// it does not exist.
int lee_registro(const char* nombre, int modo, void* datos, int32_t tam, int16_t numero)
{
    RelojGuard guarda;
    long offset = desplazamiento(tam, numero);
    bool existe;
    int h = abre_existente(nombre, modo, &existe);
    if (h < 0)
        return existe ? 0 : -1;
    if (offset >= 0 && dos::lseek(h, offset, dos::SEEK_SET_) == offset)
        dos::read(h, datos, static_cast<uint16_t>(tam));
    dos::close(h);
    return 0;
}

// Records of a size that moves whole lie end to end.
bool seguidos(int32_t tam, int16_t cuantos)
{
    return tam > 0 && tam <= 0xFFFF && cuantos > 0;
}

}  // namespace

int escribe_en_disco(const char* nombre, const void* datos, int32_t tam, int16_t numero)
{
    RelojGuard guarda;
    long offset = desplazamiento(tam, numero);
    int h = abre_para_escribir(nombre);
    if (h < 0)
        return -1;
    const uint16_t bytes = static_cast<uint16_t>(tam);
    // A seek that fails (a negative offset) must not write over record 0.
    bool escrito = offset >= 0 && dos::lseek(h, offset, dos::SEEK_SET_) == offset &&
                   dos::write(h, datos, bytes) == bytes;
    return cierra_escrito(h, escrito);
}

int lee_de_disco(const char* nombre, void* datos, int32_t tam, int16_t numero)
{
    return lee_registro(nombre, dos::O_RDWR, datos, tam, numero);
}

int escribe_registros(const char* nombre, const void* datos, int32_t tam, int16_t cuantos)
{
    if (!seguidos(tam, cuantos))
        return -1;
    RelojGuard guarda;
    int h = abre_para_escribir(nombre);
    if (h < 0)
        return -1;
    const uint32_t n = static_cast<uint32_t>(tam) * static_cast<uint32_t>(cuantos);
    return cierra_escrito(h, dos::lseek(h, 0, dos::SEEK_SET_) == 0 && escribe_todo(h, static_cast<const uint8_t*>(datos), n));
}

int32_t lee_registros(const char* nombre, void* datos, int32_t tam, int16_t cuantos)
{
    if (!seguidos(tam, cuantos))
        return -1;
    RelojGuard guarda;
    bool existe;
    int h = abre_existente(nombre, dos::O_RDWR, &existe);
    if (h < 0)
        return existe ? 0 : -1;
    const uint32_t n = lee_todo(h, static_cast<uint8_t*>(datos), static_cast<uint32_t>(tam) * static_cast<uint32_t>(cuantos));
    dos::close(h);
    return static_cast<int32_t>(n);
}

Motivo motivo_disco()
{
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
            return Motivo::NoExiste;
        case EISDIR:
        case ENODEV:
        case ENXIO:
            return Motivo::NoEsFichero;
        case EACCES:
        case EPERM:
        case EROFS:
            return Motivo::SinPermiso;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return Motivo::DiscoLleno;
        default:
            return Motivo::Otro;
    }
}

const char* motivo_texto(Motivo m)
{
    switch (m) {
        case Motivo::Ninguno: return "correcto";
        case Motivo::NoExiste: return "no existe";
        case Motivo::NoEsFichero: return "no es un fichero";
        case Motivo::SinPermiso: return "no hay permiso";
        case Motivo::DiscoLleno: return "el disco está lleno";
        default: return "error de disco";
    }
}

namespace {

// The bytes of the old file past `desde`, added to the new one.
bool copia_cola(const char* nombre, int nuevo, long desde)
{
    const int viejo = dos::open(nombre, dos::O_RDONLY | dos::O_BINARY);
    if (viejo < 0)
        return errno == ENOENT;
    bool bien = true;
    if (dos::filelength(viejo) > desde) {
        static uint8_t trozo[32768];
        bien = dos::lseek(viejo, desde, dos::SEEK_SET_) == desde;
        for (int n; bien && (n = dos::read(viejo, trozo, sizeof trozo)) != 0;)
            bien = n > 0 && escribe_todo(nuevo, trozo, static_cast<uint32_t>(n));
    }
    const int e = errno;
    dos::close(viejo);
    errno = e;
    return bien;
}

}  // namespace

Motivo graba_en_disco(const char* nombre, const void* datos, int32_t tam)
{
    RelojGuard guarda;
    if (nombre == nullptr || tam < 0 || (datos == nullptr && tam > 0))
        return Motivo::Otro;
    const int h = dos::creat_replacement(nombre);
    if (h < 0)
        return motivo_disco();
    if (!escribe_todo(h, static_cast<const uint8_t*>(datos), static_cast<uint32_t>(tam)) ||
        !copia_cola(nombre, h, tam)) {
        const Motivo m = motivo_disco();
        dos::close(h);   // drops the new file
        return m;
    }
    return dos::commit_replacement(h) == 0 ? Motivo::Ninguno : motivo_disco();
}


namespace {

// The copy of a data file beside the program or in ../share/pictool/ from
// it, in that order, with its stamp; false when there is none.
bool junto_al_programa(const char* nombre, char* ruta, size_t tam, dos::FileStamp* sello)
{
    char carpeta[PATH_MAX];
    if (!dos::program_dir(carpeta, sizeof carpeta))
        return false;
    for (const char* donde : {"", "/../share/pictool"}) {
        const int n = std::snprintf(ruta, tam, "%s%s/%s", carpeta, donde, nombre);
        if (n > 0 && static_cast<size_t>(n) < tam && dos::file_stamp(ruta, sello))
            return true;
    }
    return false;
}

// Data files are small, seldom change and are read a record at a time, the
// same few over and over (the pointer shapes at every progress window): a
// file read whole is kept and serves its records while its stamp, and so
// its content, stays the same.
struct Copia {
    dos::FileStamp sello;
    int modo;
    std::vector<uint8_t> bytes;
};
constexpr int64_t kCopiaMayor = 65536;
constexpr size_t kCopias = 4;

// Record `numero` out of a whole file's bytes, as a read of the record
// would give it: what the file holds of it, nothing past its end.
void registro_de(const std::vector<uint8_t>& bytes, void* datos, int32_t tam, int16_t numero)
{
    const long offset = desplazamiento(tam, numero);
    if (offset < 0 || static_cast<size_t>(offset) >= bytes.size())
        return;
    const size_t n = std::min<size_t>(bytes.size() - static_cast<size_t>(offset), static_cast<uint16_t>(tam));
    std::memcpy(datos, bytes.data() + offset, n);
}

// As lee_registro of `ruta`, stamped `sello`, through the kept copy.
int lee_dato(const char* ruta, const dos::FileStamp& sello, int modo, void* datos, int32_t tam, int16_t numero)
{
    static std::vector<Copia> copias;
    RelojGuard guarda;
    auto es = [&](const Copia& c) { return c.sello == sello && c.modo == modo; };
    auto it = std::find_if(copias.begin(), copias.end(), es);
    if (it == copias.end()) {
        if (sello.size > kCopiaMayor)
            return lee_registro(ruta, modo, datos, tam, numero);
        bool existe;
        const int h = abre_existente(ruta, modo, &existe);
        if (h < 0)
            return existe ? 0 : -1;
        Copia c{sello, modo, std::vector<uint8_t>(static_cast<size_t>(sello.size))};
        c.bytes.resize(lee_todo(h, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
        dos::close(h);
        // Kept only when it came whole as stamped.
        if (static_cast<int64_t>(c.bytes.size()) != sello.size) {
            registro_de(c.bytes, datos, tam, numero);
            return 0;
        }
        if (copias.size() >= kCopias)
            copias.erase(copias.begin());
        copias.push_back(std::move(c));
        it = copias.end() - 1;
    }
    registro_de(it->bytes, datos, tam, numero);
    return 0;
}

}  // namespace

const char* ruta_datos(const char* nombre, char* ruta, size_t tam)
{
    dos::FileStamp sello;
    if (dos::access(nombre, 0) == 0 || !junto_al_programa(nombre, ruta, tam, &sello))
        return nombre;
    return ruta;
}

int lee_datos(const char* nombre, void* datos, int32_t tam, int16_t numero)
{
    // A file that is there (a stamp) is what a look for it finds.
    dos::FileStamp sello;
    if (dos::file_stamp(nombre, &sello))
        return lee_dato(nombre, sello, dos::O_RDWR, datos, tam, numero);
    char ruta[PATH_MAX + 64];
    if (!junto_al_programa(nombre, ruta, sizeof ruta, &sello))
        return -1;
    return lee_dato(ruta, sello, dos::O_RDONLY, datos, tam, numero);
}
