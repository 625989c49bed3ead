// Graphics start-up, the bevelled boxes and record files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "screen/disco.h"
#include "screen/graficos.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "screen/puntero.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"

namespace fs = std::filesystem;

namespace {

using namespace prueba;

// Every test here gets its own fixture object, so arranca() runs again and dir_ is a new folder,
// which keeps file names used in one test from meeting those of another. The folder must start
// empty, as some tests count its entries. It also serves as the current folder: a file written
// through path() is found again by its bare name.
class Records : public ::testing::Test {
protected:
    void SetUp() override { arranca(); }
    std::string path(const char* name) const { return dir_.ruta(name); }
    Carpeta dir_;
};

}   // namespace

// [SECTION] record files

TEST_F(Records, WritingExtendsANewFileAndNeverTruncates) {
    std::vector<uint8_t> datos(100, 0x5A);
    // The arguments are name, buffer, record size and record number. Record 2 of 100 bytes starts
    // at 2 * 100 = 200 and ends at 300, so a new file comes out 300 bytes long though only 100
    // were handed over.
    EXPECT_EQ(escribe_en_disco(path("nuevo.dat").c_str(), datos.data(), 100, 2), 0);
    std::string f = lee_texto(path("nuevo.dat"));
    ASSERT_EQ(f.size(), 300u);
    EXPECT_EQ(f.substr(200), std::string(100, '\x5A'));

    escribe_texto(path("largo.vev"), std::string(70000, '\x11'));
    std::vector<uint8_t> imagen(64000, 0x22);
    // Record 0 covers bytes 0 to 63999 of a 70000-byte file. Opening it with truncation would lose
    // the last 6000 bytes, which the checks below want intact.
    escribe_en_disco(path("largo.vev").c_str(), imagen.data(), 64000, 0);
    f = lee_texto(path("largo.vev"));
    ASSERT_EQ(f.size(), 70000u);
    EXPECT_EQ(f.substr(0, 64000), std::string(64000, '\x22'));
    EXPECT_EQ(f.substr(64000), std::string(6000, '\x11'));
}

TEST_F(Records, RecordsLandAtNumberTimesSize) {
    // Record 1 of the five strips of a window file, then record 0 again.
    std::string a(300, 'a'), b(300, 'b');
    // Record 1 goes first, while the file does not exist yet, so record 0 is later written into
    // the space before it. Reading record 1 back as all 'b' shows that the second write neither
    // cut nor moved it.
    escribe_en_disco(path("ventana.dat").c_str(), b.data(), 300, 1);
    escribe_en_disco(path("ventana.dat").c_str(), a.data(), 300, 0);
    std::string got(300, '?');
    EXPECT_EQ(lee_de_disco(path("ventana.dat").c_str(), got.data(), 300, 1), 0);
    EXPECT_EQ(got, b);
    EXPECT_EQ(lee_de_disco(path("ventana.dat").c_str(), got.data(), 300, 0), 0);
    EXPECT_EQ(got, a);
}

TEST_F(Records, OnlyTheLow16BitsOfTheSizeMove) {
    std::vector<uint8_t> datos(65536 + 10, 0x33);
    // 65546 is 0x1000A; its low 16 bits are 10, so ten bytes reach the file.
    escribe_en_disco(path("grande.dat").c_str(), datos.data(), 65536 + 10, 0);
    EXPECT_EQ(lee_texto(path("grande.dat")).size(), 10u);
}

TEST_F(Records, NegativeRecordWritesNothingOverRecordZero) {
    escribe_texto(path("neg.dat"), "cabecera");
    std::string d = "XXXX";
    // Record -1 of size 4 would start at byte -4. The write must not fall back to the start of the
    // file, where it would turn "cabecera" into "XXXXcera".
    escribe_en_disco(path("neg.dat").c_str(), d.data(), 4, -1);
    EXPECT_EQ(lee_texto(path("neg.dat")), "cabecera");
    char got[4] = {'?', '?', '?', '?'};
    // The result is 0 although nothing was read: a caller learns that the position was bad only
    // from its untouched buffer.
    EXPECT_EQ(lee_de_disco(path("neg.dat").c_str(), got, 4, -1), 0);
    EXPECT_EQ(std::string(got, 4), "????");
}

TEST_F(Records, ShortFileGivesAShortRead) {
    escribe_texto(path("GRADAC.COL"), std::string(500, '\x07'));
    std::vector<uint8_t> paleta(768, 0xEE);
    // A short read also returns 0. Bytes 0 to 499 come from the file and 500 to 767 keep the 0xEE
    // fill, so a caller that needs defined values must fill the buffer first.
    EXPECT_EQ(lee_de_disco(path("GRADAC.COL").c_str(), paleta.data(), 768, 0), 0);
    EXPECT_EQ(paleta[0], 0x07);
    EXPECT_EQ(paleta[499], 0x07);
    EXPECT_EQ(paleta[500], 0xEE);
    EXPECT_EQ(paleta[767], 0xEE);
}

TEST_F(Records, MissingFileIsMinusOneAndTouchesNothing) {
    std::array<uint8_t, 16> d;
    d.fill(0x44);
    // Only a file that is not there gives -1. The attempt to read must not create it either, which
    // the last check of this test confirms.
    EXPECT_EQ(lee_de_disco(path("nada.dat").c_str(), d.data(), 16, 0), -1);
    for (uint8_t b : d) EXPECT_EQ(b, 0x44);
    EXPECT_FALSE(fs::exists(path("nada.dat")));
}

TEST_F(Records, ReadOnlyFileIsLeftAloneBothWays) {
    escribe_texto(path("fijo.dat"), "original");
    chmod(path("fijo.dat").c_str(), 0444);
    std::string d = "cambiado";
    EXPECT_EQ(escribe_en_disco(path("fijo.dat").c_str(), d.data(), 8, 0), -1);
    EXPECT_EQ(lee_texto(path("fijo.dat")), "original");
    char got[8] = {};
    // A file that may not be written is not read either, yet the result is 0 and not -1. The
    // buffer began as zeros and stays so, where a real read would have put "original" in it.
    EXPECT_EQ(lee_de_disco(path("fijo.dat").c_str(), got, 8, 0), 0);
    EXPECT_EQ(std::string(got, 8), std::string(8, '\0'));
}

TEST_F(Records, AShortWriteIsReportedAndKeepsWhatWasWritten) {
    escribe_texto(path("tiras.dat"), std::string(300, 'v'));
    std::string d(300, 'n');
    {
        // Record 1 spans bytes 300 to 599, but the file may grow only to 450, so 150 of its 300
        // bytes fit. The inner block ends the limit before the file is read back.
        Limite limite(450);
        EXPECT_EQ(escribe_en_disco(path("tiras.dat").c_str(), d.data(), 300, 1), -1);
        EXPECT_EQ(motivo_disco(), Motivo::DiscoLleno);
        // Record 0 of 100 bytes lies wholly under the limit, so it must succeed straight after the
        // failed write.
        EXPECT_EQ(escribe_en_disco(path("tiras.dat").c_str(), d.data(), 100, 0), 0);
    }
    // The expected 450 bytes are 100 new from the last write, 200 old ones, and the 150 that
    // fitted of the failed record. A failed write is not rolled back here, unlike in
    // graba_en_disco.
    EXPECT_EQ(lee_texto(path("tiras.dat")), std::string(100, 'n') + std::string(200, 'v') + std::string(150, 'n'));
}

TEST_F(Records, RecordsInOneGoAreTheRecordsOneByOne) {
    std::string cinco;
    for (char c : std::string("abcde")) cinco += std::string(300, c);
    // Two starting points: no file at all, then one of 2000 bytes. Five records of 300 cover 1500
    // bytes, so in the second round the last 500 old bytes must outlive both ways of writing.
    for (const std::string& antes : {std::string(), std::string(2000, 'v')}) {
        SCOPED_TRACE(antes.size());
        if (!antes.empty()) {
            escribe_texto(path("uno.dat"), antes);
            escribe_texto(path("todos.dat"), antes);
        }
        for (int16_t k = 0; k < 5; ++k) escribe_en_disco(path("uno.dat").c_str(), cinco.data() + 300 * k, 300, k);
        EXPECT_EQ(escribe_registros(path("todos.dat").c_str(), cinco.data(), 300, 5), 0);
        EXPECT_EQ(lee_texto(path("todos.dat")), lee_texto(path("uno.dat")));
        fs::remove(path("uno.dat"));
    }
    std::string leido(1500, '?');
    // The result is the number of bytes read, here 5 * 300, whereas lee_de_disco answers 0 for a
    // full read and a short one alike.
    EXPECT_EQ(lee_registros(path("todos.dat").c_str(), leido.data(), 300, 5), 1500);
    EXPECT_EQ(leido, cinco);
    // A short file: what it holds, the rest untouched.
    fs::resize_file(path("todos.dat"), 700);
    leido.assign(1500, '?');
    // 700 bytes are two whole records and 100 bytes of the third; the partial record is delivered
    // and counted too.
    EXPECT_EQ(lee_registros(path("todos.dat").c_str(), leido.data(), 300, 5), 700);
    EXPECT_EQ(leido, cinco.substr(0, 700) + std::string(800, '?'));
    // Missing, not to be opened, sizes that do not move whole.
    EXPECT_EQ(lee_registros(path("nada.dat").c_str(), leido.data(), 300, 5), -1);
    chmod(path("todos.dat").c_str(), 0444);
    // A read-only file gives 0 bytes and a file that does not exist gives -1, so callers can tell
    // the two apart.
    EXPECT_EQ(lee_registros(path("todos.dat").c_str(), leido.data(), 300, 5), 0);
    EXPECT_EQ(escribe_registros(path("todos.dat").c_str(), cinco.data(), 300, 5), -1);
    EXPECT_EQ(lee_texto(path("todos.dat")), cinco.substr(0, 700));
    EXPECT_EQ(lee_registros(path("todos.dat").c_str(), leido.data(), 0, 5), -1);
    // 70000 does not fit in 16 bits. It is refused outright instead of being cut to its low bits
    // as escribe_en_disco does, and before the file is created.
    EXPECT_EQ(escribe_registros(path("nuevo.dat").c_str(), cinco.data(), 70000, 1), -1);
    EXPECT_FALSE(fs::exists(path("nuevo.dat")));
}

// Data files are read again once they change, and as before: a read-only
// copy in the current folder reads nothing, a missing one sends the
// reading elsewhere.
TEST_F(Records, DataFilesAreReadAgainOnceChanged) {
    // The process number in the name keeps test processes that share a current folder from
    // touching each other's file.
    const std::string nombre = "datos_" + std::to_string(getpid()) + ".c";
    const fs::path aqui = fs::current_path() / nombre;
    char d[2];
    auto lee = [&](int16_t numero) {
        d[0] = d[1] = '?';
        return lee_datos(nombre.c_str(), d, 2, numero);
    };
    escribe_texto(aqui, "A1A2");
    EXPECT_EQ(lee(1), 0);
    EXPECT_EQ(std::string(d, 2), "A2");
    // With the same length and almost no time between the writes, neither the size nor a coarse
    // time stamp is enough to notice the change. Stale contents would show up as "A2" in the next
    // read.
    escribe_texto(aqui, "B1B2");   // same size, at once
    EXPECT_EQ(lee(1), 0);
    EXPECT_EQ(std::string(d, 2), "B2");
    EXPECT_EQ(lee(0), 0);
    EXPECT_EQ(std::string(d, 2), "B1");
    EXPECT_EQ(lee(2), 0);   // past the end
    EXPECT_EQ(std::string(d, 2), "??");
    chmod(aqui.c_str(), 0444);
    // The read-only copy still counts as found: the answer is 0 with an empty read, and the search
    // does not move on to the other folders.
    EXPECT_EQ(lee(0), 0);
    EXPECT_EQ(std::string(d, 2), "??");
    fs::remove(aqui);
    EXPECT_EQ(lee(0), -1);
}

// [SECTION] whole-file writes

TEST_F(Records, AWholeWriteReplacesTheFileAndKeepsALongerTail) {
    const std::string imagen(64000, '\x22');
    // graba_en_disco returns a Motivo, with Ninguno for success, and not the 0 or -1 of the record
    // functions.
    EXPECT_EQ(graba_en_disco(path("nueva.vev").c_str(), imagen.data(), 64000), Motivo::Ninguno);
    EXPECT_EQ(lee_texto(path("nueva.vev")), imagen);

    escribe_texto(path("largo.vev"), std::string(70000, '\x11'));
    // An unusual mode is set so that the check below can see it survive. A file swapped in under
    // the old name would otherwise bring its own permissions.
    chmod(path("largo.vev").c_str(), 0600);
    EXPECT_EQ(graba_en_disco(path("largo.vev").c_str(), imagen.data(), 64000), Motivo::Ninguno);
    EXPECT_EQ(lee_texto(path("largo.vev")), imagen + std::string(6000, '\x11'));
    EXPECT_EQ(fs::status(path("largo.vev")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Nothing but the two pictures is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.ruta()), fs::directory_iterator()), 2);
}

TEST_F(Records, AWholeWriteThatFailsLeavesTheOldFileAsItWas) {
    escribe_texto(path("vieja.vev"), std::string(64000, '\x33'));
    const std::string imagen(64000, '\x44');
    {
        // Room for the old picture but not for a second one beside it.
        Limite limite(40000);
        // The limit of 40000 is below the 64000 bytes of the new picture, so the write cannot
        // finish. It must fail before the old picture is touched, whether or not the name already
        // exists.
        EXPECT_EQ(graba_en_disco(path("vieja.vev").c_str(), imagen.data(), 64000), Motivo::DiscoLleno);
        EXPECT_EQ(graba_en_disco(path("otra.vev").c_str(), imagen.data(), 64000), Motivo::DiscoLleno);
    }
    EXPECT_EQ(lee_texto(path("vieja.vev")), std::string(64000, '\x33'));
    // One entry means that the failed write to otra.vev left no partial file and that no working
    // file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.ruta()), fs::directory_iterator()), 1);

    fs::create_directory(path("carpeta"));
    escribe_texto(path("fija.vev"), "fija");
    chmod(path("fija.vev").c_str(), 0444);
    // clang-format off
    const std::pair<std::string, Motivo> casos[] = {
        {path("carpeta"), Motivo::NoEsFichero}, {"/dev/full", Motivo::NoEsFichero},
        {"", Motivo::NoEsFichero},              {path("no_hay/x.vev"), Motivo::NoExiste},
        {path("fija.vev"), Motivo::SinPermiso},
    };
    // clang-format on
    for (const auto& [nombre, motivo] : casos) {
        // The reason must match the obstacle: a folder or a device is not a file, a path through a
        // folder that does not exist is NoExiste, and a read-only file is SinPermiso and keeps its
        // text.
        EXPECT_EQ(graba_en_disco(nombre.c_str(), imagen.data(), 64000), motivo) << nombre;
    }
    EXPECT_EQ(lee_texto(path("fija.vev")), "fija");
    EXPECT_EQ(std::string(motivo_texto(Motivo::DiscoLleno)), "el disco está lleno");
}

// [SECTION] data files

TEST_F(Records, DataFilesAreReadFromHereOrBesideTheProgram) {
    char carpeta[PATH_MAX];
    ASSERT_TRUE(dos::program_dir(carpeta, sizeof carpeta));
    const std::string propio = "datos_" + std::to_string(getpid());
    const fs::path junto = fs::path(carpeta) / (propio + ".a");
    const fs::path share = fs::path(carpeta) / ".." / "share" / "pictool" / (propio + ".b");
    // Noted before the folders are created, so that the clean-up at the end removes them only if
    // this test made them.
    const bool habia_share = fs::exists(share.parent_path());
    fs::create_directories(share.parent_path());
    escribe_texto(junto, "A1A2");
    escribe_texto(share, "B1B2");
    // Installed copies are read-only; they are read all the same.
    chmod(share.c_str(), 0444);
    const struct {
        std::string nombre;
        int16_t numero;
        int devuelve;
        std::string leido;
        // clang-format off
    } casos[] = {
        {propio + ".a", 1, 0, "A2"},
        {propio + ".b", 0, 0, "B1"},
        {propio + ".d", 0, -1, "??"},   // nowhere
    };
    // clang-format on
    for (const auto& c : casos) {
        char d[2] = {'?', '?'};
        EXPECT_EQ(lee_datos(c.nombre.c_str(), d, 2, c.numero), c.devuelve) << c.nombre;
        EXPECT_EQ(std::string(d, 2), c.leido) << c.nombre;
    }
    // The current folder comes first, read as lee_de_disco reads.
    escribe_texto(path((propio + ".a").c_str()), "C1C2");
    char d[2] = {'?', '?'};
    // A file of this name now exists both here and beside the program. "C1" instead of "A1" shows
    // that the current folder wins.
    EXPECT_EQ(lee_datos((propio + ".a").c_str(), d, 2, 0), 0);
    EXPECT_EQ(std::string(d, 2), "C1");

    fs::remove(junto);
    fs::remove(share);
    if (!habia_share) {
        fs::remove(share.parent_path());
        fs::remove(share.parent_path().parent_path());
    }
}

TEST_F(Records, ClockFlagIsPutBack) {
    // The flag is set to a nonzero value first, since a function that merely cleared it on leaving
    // would pass with 0. The last of the three calls fails on a file that does not exist, so the
    // early way out must restore the flag too.
    reloj = 1;
    char d[4] = {};
    escribe_en_disco(path("r.dat").c_str(), d, 4, 0);
    lee_de_disco(path("r.dat").c_str(), d, 4, 0);
    lee_de_disco(path("nada.dat").c_str(), d, 4, 0);
    EXPECT_EQ(reloj, 1);
    reloj = 0;
}

// [SECTION] recta

TEST(Recta, OrdinateOfTheLineThroughTwoPoints) {
    // The result is the height at val of the line through both points. For (50,0) and (200,255)
    // the slope is 255 / 150 = 1.7, and 1.7 * (125 - 50) = 127.5, which gives 127. val may lie
    // outside the two points, and the result is not clamped to them.
    struct Case {
        int x1, y1, x2, y2, val, want;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 255, 255, 100, 100},
        {10, 20, 10, 40, 5, 10},      // vertical: b = 0, a = 2
        {0, 255, 255, 0, 100, 155},   // falling
        {0, 0, 0, 0, 7, 0},           // a point: a = b = 0
        {50, 0, 200, 255, 125, 127},  // 127.5 truncated
        {0, 10, 100, 0, 150, -5},     // beyond the segment, toward zero
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(recta(c.x1, c.y1, c.x2, c.y2, c.val), c.want)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " at " << c.val;
}

// [SECTION] start-up

namespace {

// Runs the graphics start-up on a scripted keyboard and returns what it printed. colores_pedidos
// is set after arranca() and before inicializa_graficos(), which reads it to decide whether to
// ask. Capture starts after arranca(), so only the start-up's own output is compared.
std::string start_with(const std::string& script, bool vesa, int16_t pedidos) {
    arranca({.guion = script, .vesa = vesa});
    colores_pedidos = pedidos;
    testing::internal::CaptureStdout();
    inicializa_graficos();
    return testing::internal::GetCapturedStdout();
}

// Compared byte for byte. It ends without a newline because the answer is typed on the same line;
// the messages that follow begin with their own line breaks.
const char kPrompt[] =
    "\nIntroducir el tipo de pantalla a usar:\n"
    "           1) 16 colores:\n"
    "           2) 256 Colores:\n"
    "     Elegir la opción (1-2): ";

}   // namespace

TEST(Arranque, PromptAndModes) {
    struct Case {
        const char* script;
        bool vesa;
        std::string out;
        int8_t tipo;
        int16_t colores;
        pc::VideoMode modo;
        int16_t pedidos = 0;   // answered beforehand: no key is read
    };
    const std::string m256 = std::string(kPrompt) + "\n\nInicializando tarjeta VGA 640x480x256\n";
    const std::string m16 = std::string(kPrompt) + "\n\nInicializando tarjeta VGA 640x480x16\n";
    // The second key is asked for; an answer given beforehand waits for none.
    const std::string tecla = "Pulse una tecla\n";
    // Asking for 256 colours without VESA falls back to 16, both by key and by a request made
    // beforehand. Key 3 is no valid choice: COLORES becomes 0 and the screen stays in text mode. A
    // request for 16 prints nothing at all.
    const Case cases[] = {
        {"key 1\n", true, kPrompt, 0, 16, pc::VideoMode::Planar640x480},
        {"key 2\nkey space\n", true, m256 + tecla, 1, 256, pc::VideoMode::Vesa640x480},
        {"key 2\nkey space\n", false, m16 + tecla, 0, 16, pc::VideoMode::Planar640x480},
        {"key 3\n", true, kPrompt, 0, 0, pc::VideoMode::Text80x25},
        {"", true, kPrompt, 0, 16, pc::VideoMode::Planar640x480, 16},
        {"", true, m256, 1, 256, pc::VideoMode::Vesa640x480, 256},
        {"", false, m16, 0, 16, pc::VideoMode::Planar640x480, 256},
    };
    for (const auto& c : cases) {
        std::string out = start_with(c.script, c.vesa, c.pedidos);
        // Cleared at once, before any check, so that the request does not silence the prompt in
        // later tests.
        colores_pedidos = 0;
        EXPECT_EQ(out, c.out) << c.script;
        EXPECT_EQ(TIPOVGA, c.tipo) << c.script;
        EXPECT_EQ(COLORES, c.colores) << c.script;
        EXPECT_EQ(pc::machine().vga().mode(), c.modo) << c.script;
        if (c.modo != pc::VideoMode::Text80x25) {
            EXPECT_EQ(getmaxx(), 639);
            EXPECT_EQ(getmaxy(), 479);
        }
    }
    // These are program-wide variables, and the last row is not meant to decide what later tests
    // find in them.
    TIPOVGA = 0;
    COLORES = 16;
}

TEST(Arranque, DetectionRejectsNothingButCga) {
    arranca();
    EXPECT_EQ(detectSVGA256(), 2);
    EXPECT_EQ(detectSVGA320(), 0);
}

TEST(Arranque, CheckerrorsHaltsOnAGraphicsError) {
    arranca({.guion = "key a\n"});
    checkerrors();   // nothing pending: returns
    // 42 is no valid driver number, so initgraph leaves an error pending for checkerrors to find.
    // The exit happens in the child process of EXPECT_EXIT, and the test program itself goes on.
    int gd = 42, gm = 0;
    initgraph(&gd, &gm, "");
    EXPECT_EXIT(checkerrors(), testing::ExitedWithCode(1), "");
}

// [SECTION] drawing primitives

class Pantalla : public ::testing::Test {
protected:
    void SetUp() override { arranca({.modo = Modo::C16}); }
};

TEST_F(Pantalla, RecuadroIsRaisedRecuadro2Sunken) {
    reloj = 1;
    recuadro(10, 10, 20, 20);
    EXPECT_EQ(getpixel(10, 10), NEGRO);
    EXPECT_EQ(getpixel(20, 20), NEGRO);
    EXPECT_EQ(getpixel(11, 11), BLANCO);
    EXPECT_EQ(getpixel(15, 11), BLANCO);   // top and left edges
    EXPECT_EQ(getpixel(11, 15), BLANCO);
    // The corners (19,11) and (11,19) belong to a light edge and a dark edge at once. They come
    // out OSCURO because the dark pair is drawn last; drawing in the other order would change
    // them.
    EXPECT_EQ(getpixel(19, 19), OSCURO);   // bottom and right, drawn last
    EXPECT_EQ(getpixel(19, 11), OSCURO);
    EXPECT_EQ(getpixel(11, 19), OSCURO);
    EXPECT_EQ(getpixel(15, 15), CLARO);
    // The box leaves its last drawing colour set, OSCURO here and BLANCO after recuadro2, so code
    // that draws next has to choose its own colour.
    EXPECT_EQ(getcolor(), OSCURO);
    EXPECT_EQ(reloj, 1);

    recuadro2(30, 10, 40, 20);
    EXPECT_EQ(getpixel(30, 10), NEGRO);
    EXPECT_EQ(getpixel(31, 11), OSCURO);
    EXPECT_EQ(getpixel(39, 19), BLANCO);
    EXPECT_EQ(getpixel(35, 15), CLARO);
    EXPECT_EQ(getcolor(), BLANCO);
    EXPECT_EQ(reloj, 1);
    reloj = 0;
}

TEST_F(Pantalla, MyouttextxyIsWhiteOverABlackShadow) {
    // A colour used by neither copy of the text is set first, so any pixel drawn in the caller's
    // colour would stand out.
    setcolor(3);
    myouttextxy(100, 100, "H");
    EXPECT_EQ(getcolor(), BLANCO);
    // The white copy sits 2 pixels right of the black one; somewhere in the
    // glyph cell a white pixel must show, and none of colour 3.
    int blancos = 0;
    for (int y = 100; y < 108; ++y)
        for (int x = 100; x < 110; ++x) {
            // The comparison adds 1 for each white pixel. The scan is 10 wide: 8 for the glyph and
            // 2 for the shift of the white copy.
            blancos += getpixel(x, y) == BLANCO;
            EXPECT_NE(getpixel(x, y), 3u);
        }
    EXPECT_GT(blancos, 0);
}

TEST_F(Pantalla, FondoPonDrawsTheSevenBoxes) {
    fondo_pon();
    struct Caja {
        int x1, y1, x2, y2;
        bool hundida;
    };
    // clang-format off
    const Caja cajas[] = {
        {12, 22, 340, 230, false}, {14, 24, 338, 228, true}, {12, 249, 340, 457, false},
        {14, 251, 338, 455, true}, {342, 22, 589, 230, false}, {342, 249, 589, 457, false},
        {10, 460, 630, 475, false},
    };
    // clang-format on
    for (const auto& c : cajas) {
        // Two points at each of two opposite corners identify a box: the black frame, and one
        // pixel inside it the edge whose shade tells raised from sunken. Nested boxes do not
        // disturb this, since the inner one starts 2 pixels in: for the box at 12,22 the sample is
        // 13,23 and the well begins at 14,24.
        EXPECT_EQ(getpixel(c.x1, c.y1), NEGRO) << c.x1 << "," << c.y1;
        EXPECT_EQ(getpixel(c.x2, c.y2), NEGRO) << c.x2 << "," << c.y2;
        EXPECT_EQ(getpixel(c.x1 + 1, c.y1 + 1), c.hundida ? OSCURO : BLANCO) << c.x1 << "," << c.y1;
        EXPECT_EQ(getpixel(c.x2 - 1, c.y2 - 1), c.hundida ? BLANCO : OSCURO) << c.x2 << "," << c.y2;
    }
    EXPECT_EQ(getpixel(100, 100), CLARO);   // inside the upper well
    EXPECT_EQ(getpixel(639, 0), 0u);        // the clock's corner is left alone
    EXPECT_EQ(getpixel(5, 478), 0u);

    fondo_quita();
    EXPECT_EQ(getpixel(100, 100), NEGRO);
    EXPECT_EQ(getpixel(10, 460), NEGRO);
}

TEST_F(Pantalla, FijaRatonLoadsARecordOrLeavesTheBitmap) {
    Carpeta carpeta;
    const fs::path& dir = carpeta.ruta();

    // A known fill makes any write to the buffer visible while there is no icon file to load.
    std::memset(buff_raton, 0x42, 1024);
    fija_raton(3);   // no icons.zph here
    EXPECT_EQ(buff_raton[0], 0x42);
    EXPECT_EQ(buff_raton[1023], 0x42);

    std::string iconos;
    // Record r is filled with the value r + 1, so no record is zero and each one is recognisable:
    // record 3, at byte 3 * 1024 = 3072, reads as 4.
    for (int r = 0; r < 4; ++r) iconos += std::string(1024, static_cast<char>(r + 1));
    escribe_texto(dir / "icons.zph", iconos);
    fija_raton(3);
    EXPECT_EQ(buff_raton[0], 4);
    EXPECT_EQ(buff_raton[1023], 4);
    fija_raton(1);
    EXPECT_EQ(buff_raton[512], 2);

    // The buffer belongs to the whole program, so the test pattern is wiped before other tests
    // run.
    std::memset(buff_raton, 0, 1024);
}

TEST_F(Pantalla, ControlPassesAHealthyHeapAndDiesOnADamagedOne) {
    void* bloque = farmalloc(100);
    ASSERT_NE(bloque, nullptr);
    control();   // returns
    // A passing check also leaves a mark on the screen, a white pixel on the bottom row.
    EXPECT_EQ(getpixel(600, 479), BLANCO);

    // The damage is done inside the statement that EXPECT_EXIT runs in a child process. The heap
    // of the test program stays whole, and the farfree below still gets an intact block. Flipping
    // all bits with XOR changes the byte whatever it held, where storing a fixed value might
    // happen to match it.
    EXPECT_EXIT(
        {
            static_cast<uint8_t*>(bloque)[100] ^= 0xFF;   // one byte past the block
            control();
        },
        testing::ExitedWithCode(255), "");
    farfree(bloque);
}
