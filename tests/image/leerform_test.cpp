// Picture files and the 16-colour display: what lands in the buffer, the
// palette and the planes for small hand-made files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>

#include "image/leerform.h"
#include "input/graton.h"
#include "input/timer.h"
#include "platform/dos.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"
#include "tests/support/vectores.h"

using namespace prueba;
namespace fs = std::filesystem;

namespace {

// The value 9, 9, 9 marks an entry nobody wrote, which lets a test see exactly which entries a
// reader set.
std::vector<DACcolor> paleta_centinela() { return std::vector<DACcolor>(256, DACcolor{9, 9, 9}); }

// Compares raw bytes over the length of `a`, so `b` must have at least as many entries.
bool iguales(const std::vector<DACcolor>& a, const std::vector<DACcolor>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(DACcolor)) == 0;
}

// The next DOS handle is the lowest free one: a call that left a file open
// makes the next open get another number.
int siguiente_handle(const std::string& ruta) {
    // The probe closes its file at once, otherwise it would itself shift the number that the next
    // call gets.
    const int h = dos::open(ruta.c_str(), dos::O_RDONLY);
    dos::close(h);
    return h;
}

// [SECTION] TGA files

struct Tga {
    // The defaults describe a file the reader accepts: uncompressed, colour-mapped, 320 x 200, a
    // full map of 24-bit entries, top row first. A case changes only the fields it is about, so a
    // refusal can be put down to them.
    uint8_t id_largo = 0, tipo_mapa = 1, tipo_imagen = 1;
    uint16_t mapa_primero = 0, mapa_largo = 256;
    uint8_t mapa_bits = 24;
    uint16_t ancho = 320, alto = 200;
    uint8_t bits = 8, descriptor = 0x20;
    // The number of pixel bytes is kept apart from width and height, so that a header can promise
    // more than the file holds.
    size_t pixeles = 64000;
    size_t cortar_a = SIZE_MAX;   // truncate the whole file

    // Colour map entry j in file order (blue, green, red).
    static std::array<uint8_t, 3> entrada(unsigned j) {
        // Entry 0 has three values that stay different after the cut to six bits (63, 32 and 1),
        // so swapped channels cannot go unnoticed.
        if (j == 0) return {255, 128, 4};
        return {static_cast<uint8_t>(j), static_cast<uint8_t>(2 * j), static_cast<uint8_t>(3 * j)};
    }
    // Pixel of file row f, column c.
    static uint8_t pixel(unsigned f, unsigned c) { return static_cast<uint8_t>(f * 3 + c); }

    // Lays out the file in its order: 18 header bytes with 16-bit fields low byte first,
    // identification, colour map, pixels. Map entries take three bytes whatever mapa_bits says,
    // and rows are 320 bytes long whatever the width says, because cases with other values are
    // meant to be refused from the header.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b(18, 0);
        b[0] = id_largo;
        b[1] = tipo_mapa;
        b[2] = tipo_imagen;
        b[3] = static_cast<uint8_t>(mapa_primero);
        b[4] = static_cast<uint8_t>(mapa_primero >> 8);
        b[5] = static_cast<uint8_t>(mapa_largo);
        b[6] = static_cast<uint8_t>(mapa_largo >> 8);
        b[7] = mapa_bits;
        b[12] = static_cast<uint8_t>(ancho);
        b[13] = static_cast<uint8_t>(ancho >> 8);
        b[14] = static_cast<uint8_t>(alto);
        b[15] = static_cast<uint8_t>(alto >> 8);
        b[16] = bits;
        b[17] = descriptor;
        // Filler that is neither a map entry nor a pixel row: a reader that does not skip the
        // identification field gets shifted colours and pixels.
        for (unsigned i = 0; i < id_largo; ++i) b.push_back(0xEE);
        for (unsigned j = 0; j < mapa_largo; ++j)
            for (uint8_t v : entrada(j)) b.push_back(v);
        for (size_t i = 0; i < pixeles; ++i) b.push_back(pixel(static_cast<unsigned>(i / 320), i % 320));
        // The cut comes last and counts from the start of the file, header included. It can only
        // shorten: the default SIZE_MAX leaves the file whole.
        if (b.size() > cortar_a) b.resize(cortar_a);
        return b;
    }
};

// What the palette should hold for map entry j: blue, green, red from the file turned round to
// red, green, blue, and eight bits cut to six. Entry 1 is (1, 2, 3) in the file and gives 0, 0, 0.
DACcolor dac_de(unsigned j) {
    const auto e = Tga::entrada(j);
    return DACcolor{static_cast<uint8_t>(e[2] >> 2), static_cast<uint8_t>(e[1] >> 2), static_cast<uint8_t>(e[0] >> 2)};
}

}  // namespace

TEST(EsTGA, DescribesTheHeader) {
    arranca();
    Carpeta dir;
    struct Caso {
        const char* que;
        Tga tga;
        int8_t esperado;
        const char* texto;
    };
    Tga plano, grande, verdadero, profundo, comprimido, con_id;
    grande.ancho = 640;
    grande.alto = 480;
    verdadero.tipo_imagen = 2;
    profundo.bits = 16;
    comprimido.tipo_imagen = 9;
    con_id.id_largo = 3;
    // es_TGA answers 1 only for the plain 320 x 200 kind with 8-bit pixels. The text is
    // independent of that answer: a picture of another size is refused and still described, while
    // an image type it does not know gets the text for unrecognised files.
    const Caso casos[] = {
        {"accepted kind", plano, 1, "Imagen TGA 320x200x256"},
        {"640 x 480", grande, 0, "Imagen TGA 640x480x256"},
        {"true colour", verdadero, 0, "TGA no reconocido"},
        {"depth 16", profundo, 0, "Imagen TGA 320x200x0"},
        {"compressed", comprimido, 0, "TGA no reconocido"},
        {"identification field", con_id, 1, "Imagen TGA 320x200x256"},
    };
    for (const Caso& c : casos) {
        // The file is written in lower case and asked for in upper case, so the lookup must ignore
        // case as DOS does.
        escribe(dir.ruta("f.tga"), c.tga.bytes());
        char comentario[40] = "x";
        // reloj is set before the call and compared after it, because the readers have to leave
        // this global as they found it, on success and on refusal.
        reloj = 1;
        EXPECT_EQ(es_TGA("F.TGA", comentario), c.esperado) << c.que;
        EXPECT_STREQ(comentario, c.texto) << c.que;
        EXPECT_EQ(reloj, 1) << c.que;
    }
    char comentario[40];
    EXPECT_EQ(es_TGA("NOESTA.TGA", comentario), 0);
    EXPECT_STREQ(comentario, "TGA no reconocido");
    // Five bytes are less than the 18 of a header; the answer must be the same as for a missing
    // file.
    escribe(dir.ruta("corto.tga"), {0, 1, 1, 0, 0});
    EXPECT_EQ(es_TGA("corto.tga", comentario), 0);
    EXPECT_STREQ(comentario, "TGA no reconocido");
}

TEST(LeerTGA, ReadsWhatTheHeaderSays) {
    arranca();
    Carpeta dir;
    struct Caso {
        const char* que;
        Tga tga;
        bool de_abajo, de_derecha;
    };
    Tga arriba, abajo, con_id, mapa_corto, mapa_desplazado, derecha;
    abajo.descriptor = 0;
    con_id.id_largo = 7;
    mapa_corto.mapa_largo = 16;
    // 250 + 6 = 256, so this map ends exactly at the last palette entry, the highest place still
    // allowed.
    mapa_desplazado.mapa_primero = 250;
    mapa_desplazado.mapa_largo = 6;
    // Bit 0x20 is top row first and 0x10 is right to left. Keeping the first one set means that
    // only the columns are mirrored in this case.
    derecha.descriptor = 0x30;
    const Caso casos[] = {
        {"top row first", arriba, false, false},
        {"bottom row first", abajo, true, false},
        {"identification field", con_id, false, false},
        {"16-entry colour map", mapa_corto, false, false},
        {"map from entry 250", mapa_desplazado, false, false},
        {"right to left", derecha, false, true},
    };
    for (const Caso& c : casos) {
        escribe(dir.ruta("f.tga"), c.tga.bytes());
        // Taken before the read and compared after it: a handle the reader forgot to close would
        // make the second number differ.
        const int libre = siguiente_handle(dir.ruta("f.tga"));
        std::vector<uint8_t> buffer(64000, 0xAB);
        auto paleta = paleta_centinela();
        reloj = 1;
        EXPECT_TRUE(tga_legible("f.tga")) << c.que;
        EXPECT_EQ(leerTGA("f.tga", buffer.data(), paleta.data()), Lectura::Leida) << c.que;
        EXPECT_EQ(reloj, 1) << c.que;
        EXPECT_EQ(siguiente_handle(dir.ruta("f.tga")), libre) << c.que << ": file left open";

        for (unsigned e = 0; e < 256; ++e) {
            const unsigned primero = c.tga.mapa_primero, largo = c.tga.mapa_largo;
            // Entries outside the map must keep the marker. With a map from 250, palette entry 250
            // gets file entry 0, entry 255 gets file entry 5, and 0 to 249 stay at 9.
            const DACcolor esperado = e >= primero && e < primero + largo ? dac_de(e - primero) : DACcolor{9, 9, 9};
            ASSERT_TRUE(paleta[e].R == esperado.R && paleta[e].G == esperado.G && paleta[e].B == esperado.B)
                << c.que << " entry " << e;
        }
        for (unsigned y = 0; y < 200; ++y)
            for (unsigned x = 0; x < 320; ++x) {
                // Turns a screen position back into the place in the file. For bottom row first,
                // screen row 0 comes from file row 199; for right to left, column 0 comes from
                // file column 319.
                const unsigned f = c.de_abajo ? 199 - y : y;
                const unsigned col = c.de_derecha ? 319 - x : x;
                ASSERT_EQ(buffer[y * 320 + x], Tga::pixel(f, col)) << c.que << " at " << x << "," << y;
            }
    }
}

TEST(LeerTGA, ColourMapEntryBecomesSixBitRedGreenBlue) {
    arranca();
    Carpeta dir;
    escribe(dir.ruta("f.tga"), Tga{}.bytes());
    auto paleta = paleta_centinela();
    // A null buffer asks for the colours only. Entry 0 is stored as 255, 128, 4 in blue, green,
    // red order, so red is 4 >> 2 = 1, green 128 >> 2 = 32 and blue 255 >> 2 = 63.
    leerTGA("f.tga", nullptr, paleta.data());   // palette alone
    EXPECT_EQ(paleta[0].R, 1);
    EXPECT_EQ(paleta[0].G, 32);
    EXPECT_EQ(paleta[0].B, 63);
}

TEST(LeerTGA, RefusedFilesChangeNothing) {
    arranca();
    Carpeta dir;
    struct Caso {
        const char* que;
        Tga tga;
        Lectura motivo;
    };
    // Each of these breaks one rule, and the expected reason depends on which: a wrong size is
    // Tamano, a depth or map that cannot be used is NoSoportada, a header that makes no sense is
    // NoReconocida, and data that ends early or overruns is Danada.
    Tga comprimido, grande, profundo, mapa8, sin_mapa, mapa_largo, sin_cabecera, mapa_cortado, ancho, sin_puntos,
        corto;
    comprimido.tipo_imagen = 9;   // runs that reach past the picture
    grande.ancho = 640;
    grande.alto = 480;
    profundo.bits = 16;
    mapa8.mapa_bits = 8;
    sin_mapa.tipo_mapa = 0;
    mapa_largo.mapa_primero = 1;   // entries 1..256
    sin_cabecera.cortar_a = 17;
    // The header and 300 bytes of map remain, 100 entries of the 256 promised, so the file ends in
    // the middle of the colours.
    mapa_cortado.cortar_a = 18 + 300;
    ancho.ancho = 321;
    sin_puntos.pixeles = 0;
    corto.descriptor = 0;
    corto.pixeles = 320 * 2 + 100;   // two rows and a bit: never half a picture
    const Caso casos[] = {
        {"type 9", comprimido, Lectura::Danada},
        {"640 x 480", grande, Lectura::Tamano},
        {"depth 16", profundo, Lectura::NoSoportada},
        {"8-bit map", mapa8, Lectura::NoSoportada},
        {"no colour map", sin_mapa, Lectura::NoReconocida},
        {"map past entry 255", mapa_largo, Lectura::NoSoportada},
        {"short header", sin_cabecera, Lectura::NoReconocida},
        {"short colour map", mapa_cortado, Lectura::Danada},
        {"width 321", ancho, Lectura::Tamano},
        {"no pixels", sin_puntos, Lectura::Danada},
        {"short pixel area", corto, Lectura::Danada},
    };
    for (const Caso& c : casos) {
        escribe(dir.ruta("f.tga"), c.tga.bytes());
        const int libre = siguiente_handle(dir.ruta("f.tga"));
        std::vector<uint8_t> buffer(64000, 0xAB);
        auto paleta = paleta_centinela();
        reloj = 1;
        EXPECT_FALSE(tga_legible("f.tga")) << c.que;
        EXPECT_EQ(leerTGA("f.tga", buffer.data(), paleta.data()), c.motivo) << c.que;
        // The short pixel area is the hard case here: two rows and a part could be read, yet the
        // caller's buffer must stay as it was. A reader may therefore hand over pixels and colours
        // only once the whole file has proved good.
        EXPECT_EQ(buffer, std::vector<uint8_t>(64000, 0xAB)) << c.que;
        EXPECT_TRUE(iguales(paleta, paleta_centinela())) << c.que;
        EXPECT_EQ(reloj, 1) << c.que;
        EXPECT_EQ(siguiente_handle(dir.ruta("f.tga")), libre) << c.que << ": file left open";
    }
    std::vector<uint8_t> buffer(64000, 0xAB);
    auto paleta = paleta_centinela();
    fs::create_directory(dir.ruta("carpeta.tga"));
    // Opening a pipe for reading normally waits until somebody writes to it. The readers must
    // notice that it is no regular file, or this test would hang instead of fail.
    ASSERT_EQ(mkfifo(dir.ruta("tubo.tga").c_str(), 0644), 0);
    const std::pair<const char*, Lectura> sin_abrir[] = {
        {"NOESTA.TGA", Lectura::NoExiste}, {"carpeta.tga", Lectura::NoEsFichero}, {"tubo.tga", Lectura::NoEsFichero}};
    for (const auto& [nombre, motivo] : sin_abrir) {
        // Both readers have to give the same reason, since these refusals come before the format
        // matters.
        EXPECT_EQ(leerTGA(nombre, buffer.data(), paleta.data()), motivo) << nombre;
        EXPECT_EQ(leerVEV(nombre, buffer.data()), motivo) << nombre;
    }
    EXPECT_EQ(buffer, std::vector<uint8_t>(64000, 0xAB));
    EXPECT_TRUE(iguales(paleta, paleta_centinela()));
    EXPECT_STREQ(lectura_texto(Lectura::NoExiste), "no existe");
    EXPECT_STREQ(lectura_texto(Lectura::Danada), "está incompleto o dañado");
}

TEST(LeerTGA, AFileWithoutReadPermissionSaysSo) {
    // Read by a user the file does not let in (root reads anything), in a
    // child that forks from here.
    GTEST_FLAG_SET(death_test_style, "fast");
    arranca();
    Carpeta dir;
    escribe(dir.ruta("f.tga"), Tga{}.bytes());
    ::chmod(dir.ruta("f.tga").c_str(), 0);
    ::chmod(dir.ruta().c_str(), 0755);
    // The group is given up before the user, because after setuid the process may no longer change
    // its group. Exit code 0 means the expected reason came back, 1 another result, and 2 that the
    // user could not be changed, so a failed set-up is not mistaken for a wrong answer.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(2);
            std::vector<uint8_t> buffer(64000, 0xAB);
            DACcolor paleta[256];
            std::exit(leerTGA("f.tga", buffer.data(), paleta) == Lectura::SinPermiso ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// [SECTION] VEV files

TEST(LeerVEV, UsesTheFirst64000BytesAndKeepsTheRestOfAShortRead) {
    arranca();
    Carpeta dir;
    const auto largo = patron(1);
    // 64000 bytes of picture followed by 6000 of 0x77. The extra bytes must be neither used nor
    // treated as an error.
    std::vector<uint8_t> fichero = largo;
    fichero.resize(70000, 0x77);
    escribe(dir.ruta("largo.vev"), fichero);
    std::vector<uint8_t> buffer(64000, 0);
    reloj = 1;
    leerVEV("LARGO.VEV", buffer.data());
    EXPECT_EQ(buffer, largo);
    EXPECT_EQ(reloj, 1);

    escribe(dir.ruta("corto.vev"), std::vector<uint8_t>(1000, 0x42));
    // A short file is accepted here, unlike a short TGA: its 1000 bytes replace the start of the
    // buffer, and the other 63000 still belong to the picture read before.
    std::vector<uint8_t> esperado = largo;
    std::fill(esperado.begin(), esperado.begin() + 1000, 0x42);
    leerVEV("corto.vev", buffer.data());
    EXPECT_EQ(buffer, esperado);

    // A file that does not exist leaves the buffer as the last read made it.
    leerVEV("NOESTA.VEV", buffer.data());
    EXPECT_EQ(buffer, esperado);
}

TEST(WriteVEV, ReplacesTheFile) {
    arranca();
    Carpeta dir;
    // The old file is longer than a picture, so writing over it without cutting it would leave
    // 6000 old bytes at the end, and the comparison would fail.
    escribe(dir.ruta("f.vev"), std::vector<uint8_t>(70000, 1));
    const auto pic = patron(2);
    writeVEV("f.vev", pic.data());
    EXPECT_EQ(lee(dir.ruta("f.vev")), pic);
}

// [SECTION] LBM files

namespace {

// Builds an IFF picture from a fixed header and a free list of chunks, so a case can drop, add or
// resize chunks without touching the rest.
struct Lbm {
    int planos = 4;
    int compresion = 0;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> trozos;   // after BMHD, in order

    // Bytes depend only on their position, so a short map is the beginning of a longer one; the
    // tests can compare any of them with mapa(768). Byte 0 is raised from 3 to 255 to give entry 0
    // full red.
    static std::vector<uint8_t> mapa(unsigned bytes) {
        std::vector<uint8_t> m(bytes);
        for (unsigned i = 0; i < bytes; ++i) m[i] = static_cast<uint8_t>(i * 5 + 3);
        if (bytes > 0) m[0] = 255;
        return m;
    }
    // Plane bytes of `filas` rows for the picture whose pixel (x, y) is (x + y) & 15.
    static std::vector<uint8_t> cuerpo(int filas) {
        // Rows are stored plane by plane, 4 x 40 bytes each, with the leftmost pixel in the
        // highest bit. The first byte covers pixels of value 0 to 7: in plane 0 the odd ones are
        // set, which makes 0x55.
        std::vector<uint8_t> b;
        for (int y = 0; y < filas; ++y)
            for (int p = 0; p < 4; ++p)
                for (int j = 0; j < 40; ++j) {
                    uint8_t v = 0;
                    for (int k = 0; k < 8; ++k)
                        if (((8 * j + k + y) & 15) & (1 << p)) v |= static_cast<uint8_t>(0x80 >> k);
                    b.push_back(v);
                }
        return b;
    }
    static Lbm comun() {
        Lbm l;
        l.trozos = {{"CMAP", mapa(48)}, {"AUTH", std::vector<uint8_t>(20, 'a')}, {"BODY", cuerpo(200)}};
        return l;
    }

    std::vector<uint8_t> bytes(bool rellena = true) const {
        // IFF lengths are big-endian, the opposite of the TGA header.
        auto be32 = [](std::vector<uint8_t>& b, uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
        };
        std::vector<uint8_t> b = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D', 0, 0, 0, 20};
        // The 20 bytes of BMHD: width 1 * 256 + 64 = 320 and height 200 come first, planes are at
        // byte 8 and compression at byte 10. The data starts at file offset 20, which is what the
        // tests that patch single bytes count on.
        for (int v : {1, 64, 0, 200, 0, 0, 0, 0, planos, 0, compresion, 0, 0, 0, 10, 11, 1, 64, 0, 200})
            b.push_back(static_cast<uint8_t>(v));
        for (const auto& [id, datos] : trozos) {
            b.insert(b.end(), id.begin(), id.end());
            // The stored length leaves out the padding byte that follows data of odd length. A
            // reader has to skip that byte on its own account.
            be32(b, static_cast<uint32_t>(datos.size()));
            b.insert(b.end(), datos.begin(), datos.end());
            if (rellena && (datos.size() & 1)) b.push_back(0);
        }
        return b;
    }
};

// Rows the body does not hold are expected as 0 and not as the old contents of the buffer.
std::vector<uint8_t> pixeles_lbm(int filas) {
    std::vector<uint8_t> b(64000, 0);
    for (int y = 0; y < filas; ++y)
        for (int x = 0; x < 320; ++x) b[y * 320 + x] = static_cast<uint8_t>((x + y) & 15);
    return b;
}

}  // namespace

TEST(LeerLBM, ReadsTheLayouts) {
    arranca();
    Carpeta dir;
    struct Caso {
        const char* que;
        Lbm lbm;
        unsigned entradas;   // palette entries set
        int filas;
    };
    Lbm directo, varios, impar, mapa_grande, cuerpo_grande, cuerpo_corto;
    directo.trozos = {{"CMAP", Lbm::mapa(48)}, {"BODY", Lbm::cuerpo(200)}};
    varios.trozos = {{"CMAP", Lbm::mapa(48)}, {"AUTH", {1, 2}}, {"CRNG", std::vector<uint8_t>(8)},
                     {"BODY", Lbm::cuerpo(200)}};
    // Seven bytes and one of padding: a reader that goes by the length alone would look for BODY
    // one byte too early and miss it.
    impar.trozos = {{"CMAP", Lbm::mapa(48)}, {"AUTH", std::vector<uint8_t>(7, 'a')}, {"BODY", Lbm::cuerpo(200)}};
    // 900 bytes are 300 entries, more than a palette has. The first 256 are used, and the rest
    // must be skipped for BODY to be found.
    mapa_grande.trozos = {{"CMAP", Lbm::mapa(900)}, {"BODY", Lbm::cuerpo(200)}};
    cuerpo_grande.trozos = {{"CMAP", Lbm::mapa(48)}, {"BODY", Lbm::cuerpo(230)}};
    // This chunk gives its true length, only 60 rows of it. That counts as a picture with an empty
    // rest, whereas a body that ends before its stated length is refused in the next test.
    cuerpo_corto.trozos = {{"CMAP", Lbm::mapa(48)}, {"BODY", Lbm::cuerpo(60)}};
    const Caso casos[] = {
        {"one chunk between CMAP and BODY", Lbm::comun(), 16, 200},
        {"BODY right after CMAP", directo, 16, 200},
        {"three chunks between", varios, 16, 200},
        {"odd-length chunk padded", impar, 16, 200},
        {"colour map of 900 bytes", mapa_grande, 256, 200},
        {"body of 230 rows", cuerpo_grande, 16, 200},
        {"body of 60 rows", cuerpo_corto, 16, 60},
    };
    for (const Caso& c : casos) {
        escribe(dir.ruta("f.lbm"), c.lbm.bytes());
        std::vector<uint8_t> buffer(64000, 0xAB);
        auto paleta = paleta_centinela();
        reloj = 1;
        leerLBM("F.LBM", buffer.data(), paleta.data());
        EXPECT_EQ(reloj, 1);
        EXPECT_EQ(buffer, pixeles_lbm(c.filas)) << c.que;
        const auto mapa = Lbm::mapa(768);
        for (unsigned e = 0; e < 256; ++e) {
            const DACcolor d = e < c.entradas ? DACcolor{static_cast<uint8_t>(mapa[3 * e] >> 2),
                                                         static_cast<uint8_t>(mapa[3 * e + 1] >> 2),
                                                         static_cast<uint8_t>(mapa[3 * e + 2] >> 2)}
                                              : DACcolor{9, 9, 9};
            ASSERT_TRUE(paleta[e].R == d.R && paleta[e].G == d.G && paleta[e].B == d.B) << c.que << " entry " << e;
        }
        EXPECT_EQ(paleta[0].R, 63) << c.que;   // CMAP byte 255
    }
}

TEST(LeerLBM, RefusedFilesChangeNothing) {
    arranca();
    Carpeta dir;
    Lbm nueve = Lbm::comun(), comprimido = Lbm::comun(), sin_cuerpo = Lbm::comun();
    nueve.planos = 9;
    // Only the header mark changes and the data stays plain, so its bytes are taken as run lengths
    // and do not unpack to a picture.
    comprimido.compresion = 1;
    // BODY is the last chunk of comun(), so the file keeps its header and colours but has no
    // pixels.
    sin_cuerpo.trozos.pop_back();
    auto cortado = Lbm::comun().bytes();
    // Header and BMHD take 40 bytes and the chunk name four more, so the file ends after the first
    // byte of the CMAP length.
    cortado.resize(45);
    auto estrecho = Lbm::comun().bytes();
    estrecho[21] = 63;   // width 319
    // The body says 200 rows; the file ends 40 bytes early.
    auto sin_fin = Lbm::comun().bytes();
    sin_fin.resize(sin_fin.size() - 40);
    struct Caso {
        const char* que;
        std::vector<uint8_t> bytes;
    };
    // clang-format off
    const Caso casos[] = {
        {"9 planes", nueve.bytes()},   {"plain body marked compressed", comprimido.bytes()}, {"no BODY", sin_cuerpo.bytes()},
        {"cut in CMAP", cortado},      {"width 319", estrecho},                 {"empty", {}},
        {"plain body cut short", sin_fin},
    };
    // clang-format on
    for (const Caso& c : casos) {
        escribe(dir.ruta("f.lbm"), c.bytes);
        const int libre = siguiente_handle(dir.ruta("f.lbm"));
        std::vector<uint8_t> buffer(64000, 0xAB);
        auto paleta = paleta_centinela();
        reloj = 1;
        leerLBM("f.lbm", buffer.data(), paleta.data());
        EXPECT_EQ(buffer, std::vector<uint8_t>(64000, 0xAB)) << c.que;
        // In several of these files the colour map is whole and comes before the fault. The
        // palette must still be untouched, so colours may not be handed over before the body has
        // been read.
        EXPECT_TRUE(iguales(paleta, paleta_centinela())) << c.que;
        EXPECT_EQ(reloj, 1) << c.que;
        EXPECT_EQ(siguiente_handle(dir.ruta("f.lbm")), libre) << c.que << ": file left open";
    }
}

// [SECTION] 16-colour display

TEST(ShowTFEasm, EveryPixelLandsWithItsLowFourBits) {
    using Mostrar = void (*)(int, int, const uint8_t*);
    const std::pair<const char*, Mostrar> displays[] = {{"showTFEasm1", showTFEasm1}, {"showTFEasm", showTFEasm}};
    for (const auto& [nombre, mostrar] : displays) {
        // Starting again for each routine gives it an empty screen; otherwise the second would be
        // checked against pixels the first one drew.
        arranca({.modo = Modo::C16});
        const auto pic = patron(5);
        mostrar(16, 26, pic.data());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(vga().get_pixel(16 + x, 26 + y), pic[y * 320 + x] & 15) << nombre << " " << x << "," << y;
        // One pixel just outside each side of the picture, left, right, above and below: a routine
        // that writes a byte column or a row too many lights one of them.
        EXPECT_EQ(vga().get_pixel(15, 26), 0) << nombre;
        EXPECT_EQ(vga().get_pixel(336, 26), 0) << nombre;
        EXPECT_EQ(vga().get_pixel(16, 25), 0) << nombre;
        EXPECT_EQ(vga().get_pixel(16, 226), 0) << nombre;
        // Drawing by planes changes the map mask. It must end with all four planes enabled, or
        // whatever is drawn next would lose colours.
        EXPECT_EQ(vga().map_mask(), 0x0F) << nombre;
        EXPECT_FALSE(pc::machine().timer().masked()) << nombre;
    }
}

TEST(ShowVEV, SixteenColourPictureSnapsToAByteColumn) {
    arranca({.modo = Modo::C16});
    const std::vector<uint8_t> pic(64000, 0x1F);
    const bool visible = pc::machine().mouse().visible();
    reloj = 1;
    // The picture starts on a multiple of 8, so x 20 becomes 16 and the last column is 335.
    // Without that step columns 336 to 339 would be lit, and the check on 336 would fail. The byte
    // 0x1F also shows that the upper four bits are dropped: the colour is 15.
    showVEV(20, 253, pic.data());
    EXPECT_EQ(reloj, 1);
    EXPECT_EQ(pc::machine().mouse().visible(), visible);
    for (int y = 253; y < 453; ++y) {
        ASSERT_EQ(vga().get_pixel(16, y), 15) << y;
        ASSERT_EQ(vga().get_pixel(335, y), 15) << y;
        ASSERT_EQ(vga().get_pixel(336, y), 0) << y;
    }
}

TEST(TakeVEV, ReadsBackWhatWasShown) {
    arranca({.modo = Modo::C16});
    const auto pic = patron(8);
    prueba::con_y_sin_vectores([&] {
        // A cleared screen makes sure that takeVEV reads what this showVEV drew and nothing left
        // from before.
        cleardevice();
        showVEV(16, 26, pic.data());
        // Correct values are at most 15, so a byte that takeVEV skips stands out as 0xFF.
        std::vector<uint8_t> leida(64000, 0xFF);
        takeVEV(16, 26, leida.data());
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(leida[i], pic[i] & 15) << i;
    });
}

TEST(ShowTFEasmDeath, NoMemoryForThePlanesEndsWith255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The picture is made outside the statement; only the start-up with the small heap and the
    // drawing belong to the child that has to end with 255.
    const auto pic = patron();
    EXPECT_EXIT(
        {
            arranca({.modo = Modo::C16, .heap = 20000});
            showTFEasm1(16, 26, pic.data());
        },
        testing::ExitedWithCode(255), "");
}

TEST(LeerLBMDeath, NoMemoryForTheRowEndsWith255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs the test from its start, so it makes a folder and a
    // file of its own before it gets to the statement below.
    Carpeta dir;
    escribe(dir.ruta("f.lbm"), Lbm::comun().bytes());
    EXPECT_EXIT(
        {
            arranca({.heap = 1});
            std::vector<uint8_t> buffer(64000);
            DACcolor paleta[256];
            leerLBM("f.lbm", buffer.data(), paleta);
        },
        testing::ExitedWithCode(255), "");
}

// [SECTION] kinds beyond the plain colour-mapped TGA, PNG out, reduction

TEST(LeerTGA, SixteenBitColourMapAndGreyLevels) {
    arranca();
    Carpeta dir;
    // 16-bit map entries (A1 R5 G5 B5): entry j is red j, green 31 - j, blue 0.
    Tga t;
    // With length 0, bytes() writes no map, since it knows only three-byte entries. The header is
    // then patched to 32 entries of 16 bits, and 64 bytes go in right after the header, ahead of
    // the pixels.
    t.mapa_largo = 0;   // the map is written by hand below
    std::vector<uint8_t> b = t.bytes();
    b[5] = 32;
    b[7] = 16;
    std::vector<uint8_t> mapa;
    for (unsigned j = 0; j < 32; ++j) {
        // Five bits per channel, stored low byte first. Entry 1 is 1 << 10 | 30 << 5 = 0x07C0 and
        // goes into the file as C0 07.
        const unsigned v = (j << 10) | ((31 - j) << 5);
        mapa.push_back(static_cast<uint8_t>(v));
        mapa.push_back(static_cast<uint8_t>(v >> 8));
    }
    b.insert(b.begin() + 18, mapa.begin(), mapa.end());
    escribe(dir.ruta("m16.tga"), b);
    std::vector<uint8_t> buffer(64000, 0);
    auto paleta = paleta_centinela();
    char comentario[40];
    EXPECT_EQ(es_TGA("m16.tga", comentario), 1);
    EXPECT_STREQ(comentario, "Imagen TGA 320x200x256");
    ASSERT_EQ(leerTGA("m16.tga", buffer.data(), paleta.data()), Lectura::Leida);
    // 5 bits to 8 (the top bits repeated below), then to the DAC's 6.
    EXPECT_EQ(paleta[31].R, 63);
    EXPECT_EQ(paleta[31].G, 0);
    // Green 30 widens to 30 << 3 | 30 >> 2 = 247, and 247 >> 2 = 61. Shifting without repeating
    // the top bits would give 240 >> 2 = 60.
    EXPECT_EQ(paleta[1].G, (30u << 3 | 30u >> 2) >> 2);
    EXPECT_EQ(paleta[32].R, 9);   // past the map: untouched

    // Grey, type 3: the levels are the palette.
    Tga g;
    // Without a map the pixel bytes stay as palette indices, and the reader has to supply a grey
    // ramp: entry 128 becomes 32, 32, 32.
    g.tipo_mapa = 0;
    g.tipo_imagen = 3;
    g.mapa_largo = 0;
    escribe(dir.ruta("g.tga"), g.bytes());
    paleta = paleta_centinela();
    ASSERT_EQ(leerTGA("g.tga", buffer.data(), paleta.data()), Lectura::Leida);
    for (unsigned v : {0u, 1u, 128u, 255u})
        EXPECT_TRUE(paleta[v].R == v >> 2 && paleta[v].G == v >> 2 && paleta[v].B == v >> 2) << v;
    EXPECT_EQ(buffer[5 * 320 + 7], Tga::pixel(5, 7));
}

TEST(Cuantiza, FewColoursExactlyManyColoursClose) {
    // 200 colours: each kept as it is.
    std::vector<uint8_t> rgb(64000 * 3);
    // Each row has one colour. The 200 colours stay distinct when cut to six bits, because red
    // becomes c % 64 and green c >> 2; rows 1 and 2, for instance, differ in red alone. As there
    // are fewer than 256, no two of them need to share an entry.
    for (unsigned i = 0; i < 64000; ++i) {
        const unsigned c = (i / 320) % 200;
        rgb[3 * i] = static_cast<uint8_t>(c * 4 % 256);
        rgb[3 * i + 1] = static_cast<uint8_t>(c);
        rgb[3 * i + 2] = static_cast<uint8_t>(255 - c);
    }
    std::vector<uint8_t> indices(64000);
    DACcolor paleta[256];
    const int n = cuantiza(rgb.data(), 64000, indices.data(), paleta);
    EXPECT_LE(n, 200);
    for (unsigned i = 0; i < 64000; ++i) {
        ASSERT_LT(indices[i], n);
        const DACcolor& e = paleta[indices[i]];
        ASSERT_TRUE(e.R == rgb[3 * i] >> 2 && e.G == rgb[3 * i + 1] >> 2 && e.B == rgb[3 * i + 2] >> 2) << i;
    }
    // A smooth colour field of 64000 colours: 256 entries, small mean error.
    for (unsigned i = 0; i < 64000; ++i) {
        const unsigned x = i % 320, y = i / 320;
        // Red runs with x, green with y and blue with their sum; 319, 199 and 518 are the largest
        // values, so each channel spans 0 to 255 without overflow.
        rgb[3 * i] = static_cast<uint8_t>(x * 255 / 319);
        rgb[3 * i + 1] = static_cast<uint8_t>(y * 255 / 199);
        rgb[3 * i + 2] = static_cast<uint8_t>((x + y) * 255 / 518);
    }
    EXPECT_EQ(cuantiza(rgb.data(), 64000, indices.data(), paleta), 256);
    double error = 0;
    for (unsigned i = 0; i < 64000; ++i) {
        const DACcolor& e = paleta[indices[i]];
        error += std::abs(e.R - (rgb[3 * i] >> 2)) + std::abs(e.G - (rgb[3 * i + 1] >> 2)) +
                 std::abs(e.B - (rgb[3 * i + 2] >> 2));
    }
    // The sum covers three channels of 64000 pixels, so this is the mean distance per channel, not
    // per pixel.
    EXPECT_LT(error / (3 * 64000.0), 1.5);   // in 6-bit steps
}

namespace {

// The median cut as it reads: every split sorts the box by its longest
// side, every colour is compared with every entry.
int cuantiza_literal(const std::vector<uint8_t>& rgb, std::vector<uint8_t>* indices, DACcolor* paleta) {
    // Works on colours cut to six bits and returns the number of entries used; the rest of the
    // palette is not written. At least one pixel is needed, as the mean of a box divides by its
    // pixel count.
    const unsigned n = static_cast<unsigned>(rgb.size() / 3);
    // A key packs red, green and blue into 18 bits, red on top; channel c is found 12 - 6 * c bits
    // up.
    auto canal = [](uint32_t clave, int c) { return static_cast<int>((clave >> (12 - 6 * c)) & 63); };
    std::map<uint32_t, uint32_t> cuenta;
    std::vector<uint32_t> claves(n);
    for (unsigned i = 0; i < n; ++i) {
        // For example 200, 10, 90 becomes 50, 2, 22, and the key is 50 * 4096 + 2 * 64 + 22 =
        // 204950.
        claves[i] = ((uint32_t{rgb[3 * i]} >> 2) << 12) | ((uint32_t{rgb[3 * i + 1]} >> 2) << 6) | (rgb[3 * i + 2] >> 2);
        ++cuenta[claves[i]];
    }
    // The map gives its keys in rising order, so the list starts out the same whatever order the
    // pixels had.
    std::vector<std::pair<uint32_t, uint32_t>> colores(cuenta.begin(), cuenta.end());
    // A box is the range from desde up to, but not including, hasta in the list of colours.
    // Splitting a box only reorders colours inside its own range, so the other boxes stay valid.
    struct Caja {
        size_t desde, hasta;
        uint64_t pixeles = 0;
        int eje = 0, largo = 0;
    };
    // Adds to the pixel count and starts from axis 0, so it has to be called once on a fresh box.
    // The comparison of sides is strict: with equal sides red goes before green and green before
    // blue.
    auto mide = [&](Caja& c) {
        int menor[3] = {63, 63, 63}, mayor[3] = {0, 0, 0};
        for (size_t i = c.desde; i < c.hasta; ++i) {
            c.pixeles += colores[i].second;
            for (int k = 0; k < 3; ++k) {
                menor[k] = std::min(menor[k], canal(colores[i].first, k));
                mayor[k] = std::max(mayor[k], canal(colores[i].first, k));
            }
        }
        for (int k = 1; k < 3; ++k)
            if (mayor[k] - menor[k] > mayor[c.eje] - menor[c.eje]) c.eje = k;
        c.largo = mayor[c.eje] - menor[c.eje];
    };
    std::vector<Caja> cajas{{0, colores.size()}};
    mide(cajas[0]);
    while (cajas.size() < 256) {
        // The size of the list stands for "no box found". A box with two or more colours has a
        // side of at least 1 and so scores above 0; the loop therefore stops early only when each
        // box holds a single colour.
        size_t mejor = cajas.size();
        uint64_t puntos = 0;
        for (size_t i = 0; i < cajas.size(); ++i)
            if (cajas[i].hasta - cajas[i].desde > 1 && cajas[i].pixeles * cajas[i].largo > puntos) {
                puntos = cajas[i].pixeles * cajas[i].largo;
                mejor = i;
            }
        if (mejor == cajas.size()) break;
        const Caja c = cajas[mejor];
        // Equal values on the axis are ordered by the whole key. No two colours then compare as
        // equal, and the result does not depend on how std::sort treats ties.
        std::sort(colores.begin() + c.desde, colores.begin() + c.hasta, [&](auto& a, auto& b) {
            return canal(a.first, c.eje) != canal(b.first, c.eje) ? canal(a.first, c.eje) < canal(b.first, c.eje)
                                                                  : a.first < b.first;
        });
        uint64_t acumulado = 0;
        size_t corte = c.desde + 1;
        // Cuts where half the pixels are reached, but stops one colour before the end so that
        // neither part is empty. Counts 5, 1, 1 are cut after the first colour (10 >= 7); counts
        // 1, 1, 5 after the second, because the loop runs out.
        for (size_t i = c.desde; i < c.hasta - 1; ++i) {
            acumulado += colores[i].second;
            corte = i + 1;
            if (2 * acumulado >= c.pixeles) break;
        }
        Caja a{c.desde, corte}, b{corte, c.hasta};
        mide(a);
        mide(b);
        // The first part keeps the place of the old box and the second goes to the end. This fixes
        // the order of the palette entries, which the test compares one by one.
        cajas[mejor] = a;
        cajas.push_back(b);
    }
    const int entradas = static_cast<int>(cajas.size());
    for (int e = 0; e < entradas; ++e) {
        uint64_t suma[3] = {0, 0, 0};
        for (size_t i = cajas[e].desde; i < cajas[e].hasta; ++i)
            for (int k = 0; k < 3; ++k) suma[k] += uint64_t(canal(colores[i].first, k)) * colores[i].second;
        const uint64_t p = cajas[e].pixeles;
        // The mean is weighted by how many pixels have each colour, and half the count is added to
        // round to nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2 = 4.
        paleta[e] = DACcolor{uint8_t((suma[0] + p / 2) / p), uint8_t((suma[1] + p / 2) / p), uint8_t((suma[2] + p / 2) / p)};
    }
    indices->resize(n);
    for (unsigned i = 0; i < n; ++i) {
        // -1 means that nothing has been compared yet. The comparison is strict, so of two entries
        // equally far away the lower one wins. The nearest entry need not be the one made from the
        // colour's own box.
        long menor = -1;
        for (int e = 0; e < entradas; ++e) {
            const long dr = canal(claves[i], 0) - paleta[e].R, dg = canal(claves[i], 1) - paleta[e].G,
                       db = canal(claves[i], 2) - paleta[e].B;
            if (menor < 0 || dr * dr + dg * dg + db * db < menor) {
                menor = dr * dr + dg * dg + db * db;
                (*indices)[i] = static_cast<uint8_t>(e);
            }
        }
    }
    return entradas;
}

}  // namespace

TEST(Cuantiza, GivesWhatTheMedianCutAsItReadsGives) {
    uint32_t x = 9;
    // A fixed seed and unsigned wrap-around give the same sequence on each run. The cases share x,
    // so the colours of a later case depend on how many numbers the earlier ones drew; adding or
    // moving a case changes them.
    auto azar = [&x] { return static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 23); };
    struct Caso {
        const char* que;
        unsigned pixeles;
        std::function<void(unsigned, uint8_t*)> color;
    };
    // Noise and the smooth field fill the palette. Grey steps make the three sides equal at each
    // split, which tests the order of the channels, and five pixels end the splitting long before
    // 256 entries.
    const Caso casos[] = {
        {"noise", 64000, [&](unsigned, uint8_t* c) { c[0] = azar(), c[1] = azar(), c[2] = azar(); }},
        {"a smooth field", 64000,
         [](unsigned i, uint8_t* c) {
             c[0] = uint8_t(i % 320 * 255 / 319), c[1] = uint8_t(i / 320 * 255 / 199), c[2] = uint8_t((i % 320 + i / 320) / 2);
         }},
        {"300 colours, uneven", 64000,
         [](unsigned i, uint8_t* c) {
             // The largest product is 63999 * 63999 = 4095872001, which still fits 32 unsigned
             // bits.
             const unsigned k = (i * i) % 300;
             c[0] = uint8_t(k * 13), c[1] = uint8_t(k * 7), c[2] = uint8_t(k);
         }},
        {"one colour nearly everywhere", 64000,
         [&](unsigned i, uint8_t* c) {
             // 660 of the 64000 pixels get a random colour. The frequent colour outweighs them in
             // any box it shares, so cuts fall next to it rather than in the middle.
             if (i % 97 == 0) c[0] = azar(), c[1] = azar(), c[2] = azar();
             else c[0] = 200, c[1] = 10, c[2] = 90;
         }},
        {"grey steps", 64000, [](unsigned i, uint8_t* c) { c[0] = c[1] = c[2] = uint8_t(i % 320 / 4 * 4); }},
        {"five pixels", 5, [&](unsigned, uint8_t* c) { c[0] = azar(), c[1] = azar(), c[2] = azar(); }},
    };
    for (const Caso& c : casos) {
        std::vector<uint8_t> rgb(3 * c.pixeles);
        for (unsigned i = 0; i < c.pixeles; ++i) c.color(i, rgb.data() + 3 * i);
        std::vector<uint8_t> esperados, indices(c.pixeles);
        DACcolor esperada[256], paleta[256];
        const int n = cuantiza_literal(rgb, &esperados, esperada);
        ASSERT_EQ(cuantiza(rgb.data(), c.pixeles, indices.data(), paleta), n) << c.que;
        // Only the first n entries are compared, since neither array is set beyond them.
        for (int e = 0; e < n; ++e)
            ASSERT_TRUE(paleta[e].R == esperada[e].R && paleta[e].G == esperada[e].G && paleta[e].B == esperada[e].B)
                << c.que << " entry " << e;
        EXPECT_TRUE(indices == esperados) << c.que;
    }
}

TEST(EscribePng, IndexedPictureReadsBackAsItWasAndIsFoundByContent) {
    arranca();
    Carpeta dir;
    const auto pic = patron(3);
    DACcolor paleta[256];
    for (int e = 0; e < 256; ++e)
        paleta[e] = DACcolor{static_cast<uint8_t>(e & 63), static_cast<uint8_t>((e * 7) & 63), static_cast<uint8_t>(63 - (e & 63))};
    // Entries have six bits and PNG stores eight, so writing must widen them in a way that the
    // reader's cut undoes exactly; the loop below expects each entry back unchanged.
    ASSERT_TRUE(escribe_png("F.PNG", pic.data(), paleta));
    EXPECT_EQ(tipo_imagen("f.png"), 3);
    std::vector<uint8_t> buffer(64000, 0);
    DACcolor leida[256] = {};
    ASSERT_EQ(leerPNG("f.png", buffer.data(), leida), Lectura::Leida);
    EXPECT_EQ(buffer, pic);
    for (int e = 0; e < 256; ++e)
        ASSERT_TRUE(leida[e].R == paleta[e].R && leida[e].G == paleta[e].G && leida[e].B == paleta[e].B) << e;
    EXPECT_FALSE(escribe_png("/nonexistent-folder/x.png", pic.data(), paleta));
    {
        // A write that cannot finish leaves the old picture as it was.
        const auto antes = lee(dir.ruta("F.PNG"));
        // The limit lasts until the end of this block, so the files written further down are not
        // affected by it.
        Limite limite(1000);
        EXPECT_FALSE(escribe_png("f.png", patron(9).data(), paleta));
        // Comparing the whole file also rules out a half-written one, so the old picture may be
        // replaced only when the new one is complete.
        EXPECT_EQ(lee(dir.ruta("F.PNG")), antes);
    }

    // What each format is taken for, whatever its name says.
    escribe(dir.ruta("vev.png"), pic);
    escribe(dir.ruta("lbm.vev"), Lbm::comun().bytes());
    escribe(dir.ruta("tga.lbm"), Tga{}.bytes());
    escribe(dir.ruta("corto"), std::vector<uint8_t>(100, 7));
    // The names mislead on purpose: the kind must come from the contents, and a name cannot help
    // or spoil it. A file that fits no kind gives -1, the same as a missing one.
    EXPECT_EQ(tipo_imagen("vev.png"), 0);
    EXPECT_EQ(tipo_imagen("lbm.vev"), 2);
    EXPECT_EQ(tipo_imagen("tga.lbm"), 1);
    EXPECT_EQ(tipo_imagen("corto"), -1);
    EXPECT_EQ(tipo_imagen("noesta"), -1);
    // PNG of another size: refused untouched.
    auto otro = lee(dir.ruta("F.PNG"));
    ASSERT_GT(otro.size(), 20u);
    // The width is big-endian in bytes 16 to 19, after the 8-byte signature and the length and
    // name of the first chunk. 320 is 0x0140, so changing the last byte to 0x41 gives 321.
    otro[19] = 0x41;   // width 321
    escribe(dir.ruta("ancho.png"), otro);
    std::vector<uint8_t> intacto(64000, 0xEE);
    EXPECT_NE(leerPNG("ancho.png", intacto.data(), leida), Lectura::Leida);
    EXPECT_EQ(intacto, std::vector<uint8_t>(64000, 0xEE));
}
