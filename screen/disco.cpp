// Record files, whole-file writes and the data files the programs ship with.
#include "screen/disco.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "input/reloj.h"
#include "platform/dos.h"
#include "platform/watch.h"
#include "screen/idioma.h"

namespace {

// Record numbers are 16-bit and sizes 32-bit; the offset is their 32-bit
// product, as the file system saw it.
long desplazamiento(int32_t tam, int16_t numero) {
    uint32_t producto = static_cast<uint32_t>(static_cast<int32_t>(numero)) * static_cast<uint32_t>(tam);
    return static_cast<int32_t>(producto);
}

}   // namespace

namespace {

// Every byte, in the transfers of at most 65535 bytes the disk takes.
bool escribe_todo(int h, const uint8_t* p, uint32_t n) {
    while (n > 0) {
        const unsigned trozo = n < 32768 ? n : 32768;
        if (dos::write(h, p, trozo) != static_cast<int>(trozo)) return false;
        p += trozo;
        n -= trozo;
    }
    return true;
}

// Up to n bytes, to the end of the file; how many came.
uint32_t lee_todo(int h, uint8_t* p, uint32_t n) {
    uint32_t hecho = 0;
    while (hecho < n) {
        const unsigned trozo = n - hecho < 32768 ? n - hecho : 32768;
        const int r = dos::read(h, p + hecho, trozo);
        if (r <= 0) break;
        hecho += static_cast<uint32_t>(r);
    }
    return hecho;
}

// An existing file opened with `modo`, or -1 with *existe telling whether
// it is there at all. Opening first spares a lookup on the usual path; the
// open's reason stays in errno.
int abre_existente(const char* nombre, int modo, bool* existe) {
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
int abre_para_escribir(const char* nombre) {
    bool existe;
    const int h = abre_existente(nombre, dos::O_RDWR, &existe);
    if (h >= 0 || existe) return h;
    const int c = dos::creat(nombre, dos::S_IREAD | dos::S_IWRITE);
    if (c >= 0) dos::close(c);
    return dos::open(nombre, dos::O_RDWR | dos::O_BINARY);
}

// Closes h after writing; 0, or -1 with the first failure's errno.
int cierra_escrito(int h, bool escrito) {
    int e = escrito ? 0 : errno;
    if (dos::close(h) != 0 && escrito) {
        escrito = false;
        e = errno;
    }
    if (!escrito) errno = e;
    return escrito ? 0 : -1;
}

// Record `numero` of an existing file opened with `modo`; 0, or -1 when
// it does not exist.
int lee_registro(const char* nombre, int modo, void* datos, int32_t tam, int16_t numero) {
    RelojGuard guarda;
    long offset = desplazamiento(tam, numero);
    bool existe;
    int h = abre_existente(nombre, modo, &existe);
    if (h < 0) return existe ? 0 : -1;
    if (offset >= 0 && dos::lseek(h, offset, dos::SEEK_SET_) == offset) dos::read(h, datos, static_cast<uint16_t>(tam));
    dos::close(h);
    return 0;
}

// Records of a size that moves whole lie end to end.
bool seguidos(int32_t tam, int16_t cuantos) { return tam > 0 && tam <= 0xFFFF && cuantos > 0; }

}   // namespace

int escribe_en_disco(const char* nombre, const void* datos, int32_t tam, int16_t numero) {
    RelojGuard guarda;
    long offset = desplazamiento(tam, numero);
    int h = abre_para_escribir(nombre);
    if (h < 0) return -1;
    const uint16_t bytes = static_cast<uint16_t>(tam);
    // A seek that fails (a negative offset) must not write over record 0.
    bool escrito =
        offset >= 0 && dos::lseek(h, offset, dos::SEEK_SET_) == offset && dos::write(h, datos, bytes) == bytes;
    return cierra_escrito(h, escrito);
}

int lee_de_disco(const char* nombre, void* datos, int32_t tam, int16_t numero) {
    return lee_registro(nombre, dos::O_RDWR, datos, tam, numero);
}

int escribe_registros(const char* nombre, const void* datos, int32_t tam, int16_t cuantos) {
    if (!seguidos(tam, cuantos)) return -1;
    RelojGuard guarda;
    int h = abre_para_escribir(nombre);
    if (h < 0) return -1;
    const uint32_t n = static_cast<uint32_t>(tam) * static_cast<uint32_t>(cuantos);
    return cierra_escrito(
        h, dos::lseek(h, 0, dos::SEEK_SET_) == 0 && escribe_todo(h, static_cast<const uint8_t*>(datos), n));
}

int32_t lee_registros(const char* nombre, void* datos, int32_t tam, int16_t cuantos) {
    if (!seguidos(tam, cuantos)) return -1;
    RelojGuard guarda;
    bool existe;
    int h = abre_existente(nombre, dos::O_RDWR, &existe);
    if (h < 0) return existe ? 0 : -1;
    const uint32_t n =
        lee_todo(h, static_cast<uint8_t*>(datos), static_cast<uint32_t>(tam) * static_cast<uint32_t>(cuantos));
    dos::close(h);
    return static_cast<int32_t>(n);
}

Motivo motivo_disco() {
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG: return Motivo::NoExiste;
        case EISDIR:
        case ENODEV:
        case ENXIO: return Motivo::NoEsFichero;
        case EACCES:
        case EPERM:
        case EROFS: return Motivo::SinPermiso;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return Motivo::DiscoLleno;
        default: return Motivo::Otro;
    }
}

const char* motivo_texto(Motivo m) {
    switch (m) {
        case Motivo::Ninguno: return _("correcto");
        case Motivo::NoExiste: return _("no existe");
        case Motivo::NoEsFichero: return _("no es un fichero");
        case Motivo::SinPermiso: return _("no hay permiso");
        case Motivo::DiscoLleno: return _("el disco está lleno");
        default: return _("error de disco");
    }
}

namespace {

// The bytes of the old file past `desde`, added to the new one.
bool copia_cola(const char* nombre, int nuevo, long desde) {
    const int viejo = dos::open(nombre, dos::O_RDONLY | dos::O_BINARY);
    if (viejo < 0) return errno == ENOENT;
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

}   // namespace

Motivo graba_en_disco(const char* nombre, const void* datos, int32_t tam) {
    RelojGuard guarda;
    if (nombre == nullptr || tam < 0 || (datos == nullptr && tam > 0)) return Motivo::Otro;
    const int h = dos::creat_replacement(nombre);
    if (h < 0) return motivo_disco();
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
bool junto_al_programa(const char* nombre, char* ruta, size_t tam, dos::FileStamp* sello) {
    char carpeta[PATH_MAX];
    if (!dos::program_dir(carpeta, sizeof carpeta)) return false;
    for (const char* donde : {"", "/../share/pictool"}) {
        const int n = std::snprintf(ruta, tam, "%s%s/%s", carpeta, donde, nombre);
        if (n > 0 && static_cast<size_t>(n) < tam && dos::file_stamp(ruta, sello)) return true;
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
void registro_de(const std::vector<uint8_t>& bytes, void* datos, int32_t tam, int16_t numero) {
    const long offset = desplazamiento(tam, numero);
    if (offset < 0 || static_cast<size_t>(offset) >= bytes.size()) return;
    const size_t n = std::min<size_t>(bytes.size() - static_cast<size_t>(offset), static_cast<uint16_t>(tam));
    std::memcpy(datos, bytes.data() + offset, n);
}

// As lee_registro of `ruta`, stamped `sello`, through the kept copy.
int lee_dato(const char* ruta, const dos::FileStamp& sello, int modo, void* datos, int32_t tam, int16_t numero) {
    static std::vector<Copia> copias;
    RelojGuard guarda;
    auto es = [&](const Copia& c) { return c.sello == sello && c.modo == modo; };
    auto it = std::find_if(copias.begin(), copias.end(), es);
    if (it == copias.end()) {
        if (sello.size > kCopiaMayor) return lee_registro(ruta, modo, datos, tam, numero);
        bool existe;
        const int h = abre_existente(ruta, modo, &existe);
        if (h < 0) return existe ? 0 : -1;
        Copia c{sello, modo, std::vector<uint8_t>(static_cast<size_t>(sello.size))};
        c.bytes.resize(lee_todo(h, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
        dos::close(h);
        // Kept only when it came whole as stamped.
        if (static_cast<int64_t>(c.bytes.size()) != sello.size) {
            registro_de(c.bytes, datos, tam, numero);
            return 0;
        }
        if (copias.size() >= kCopias) copias.erase(copias.begin());
        copias.push_back(std::move(c));
        it = copias.end() - 1;
    }
    registro_de(it->bytes, datos, tam, numero);
    return 0;
}

}   // namespace

const char* ruta_datos(const char* nombre, char* ruta, size_t tam) {
    dos::FileStamp sello;
    if (dos::access(nombre, 0) == 0 || !junto_al_programa(nombre, ruta, tam, &sello)) return nombre;
    return ruta;
}

namespace {

// Where a data file was found while the folders looked in stay as they
// were: the lookup goes through every folder and the name's case, and the
// progress window alone asks for two pointer shapes.
struct Hallado {
    std::string nombre;   // the name asked for
    uint64_t cambios;     // pc::folder_changes() when found
    bool hay;
    std::string ruta;
    dos::FileStamp sello;
    int modo;
};
constexpr size_t kHallados = 8;

// Looks in every folder lee_datos reads from, watching them first so that
// a change from then on is seen.
Hallado busca_datos(const char* nombre) {
    char programa[PATH_MAX];
    if (dos::host_path(".", programa, sizeof programa)) pc::watch_folder(programa);
    if (dos::program_dir(programa, sizeof programa)) {
        pc::watch_folder(programa);
        pc::watch_folder(std::string(programa) + "/../share/pictool");
    }
    Hallado h{nombre, pc::folder_changes(), false, {}, {}, dos::O_RDWR};
    // A file that is there (a stamp) is what a look for it finds.
    if (dos::file_stamp(nombre, &h.sello)) {
        h.hay = true;
        h.ruta = nombre;
        return h;
    }
    char ruta[PATH_MAX + 64];
    if (junto_al_programa(nombre, ruta, sizeof ruta, &h.sello)) {
        h.hay = true;
        h.ruta = ruta;
        h.modo = dos::O_RDONLY;
    }
    return h;
}

}   // namespace

int lee_datos(const char* nombre, void* datos, int32_t tam, int16_t numero) {
    static std::vector<Hallado> hallados;
    const uint64_t cambios = pc::folder_changes();
    auto es = [&](const Hallado& h) { return h.cambios == cambios && h.nombre == nombre; };
    auto it = std::find_if(hallados.begin(), hallados.end(), es);
    if (it == hallados.end()) {
        std::erase_if(hallados, [&](const Hallado& h) { return h.cambios != cambios; });
        if (hallados.size() >= kHallados) hallados.erase(hallados.begin());
        hallados.push_back(busca_datos(nombre));
        it = hallados.end() - 1;
    }
    if (!it->hay) return -1;
    return lee_dato(it->ruta.c_str(), it->sello, it->modo, datos, tam, numero);
}
