// The load and save dialogs and the overwrite question, driven by scripts
// over the folder tree of arbol.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arbol.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"

using namespace arbol_test;

namespace {

// Load dialog: list rows, then the buttons.
std::string fila(int k) { return click(200, 161 + 12 * k); }
const std::string kOk = click(465, 177), kCancel = click(465, 227);
const std::string kPgUp = click(350, 191), kPgDown = click(350, 211);
const std::string kArriba = click(288, 157), kAbajo = click(288, 402);
// Save dialog.
const std::string kOkG = click(485, 201), kCancelG = click(485, 221), kNuevo = click(430, 167);
// Overwrite question.
const std::string kSi = click(235, 232), kNo = click(320, 232), kCancelC = click(410, 232);
// Default size of the list of C:\DATOS with "*.VEV": ".", "..", ALFA, ZETA,
// FOTO.VEV, GRANDE.VEV.
constexpr int kFoto = 4, kGrande = 5;

std::string veces(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

class Gestor : public ::testing::TestWithParam<Modo> {
protected:
    // After either dialog: the starting drive and folder, no list entry
    // left on the heap, the pointer held to the dialog's area.
    void ComprobarSalida(unsigned long libre) {
        EXPECT_EQ(getdisk(), 2);
        EXPECT_EQ(curdir(), "C:\\DATOS");
        EXPECT_EQ(farcoreleft(), libre);
        EXPECT_EQ(reloj, 0);
        GRaton::Raton(GRaton::FijarPosicion, 0, 0, 0);
        EXPECT_EQ(GRaton::PosicionHorizontal(), 110);
        EXPECT_EQ(GRaton::PosicionVertical(), 60);
        GRaton::Raton(GRaton::FijarPosicion, 0, 639, 479);
        EXPECT_EQ(GRaton::PosicionHorizontal(), 530);
        EXPECT_EQ(GRaton::PosicionVertical(), 420);
    }
    std::string Carga(const std::string& guion, const char* mascara = "*.VEV") {
        arranca_en(GetParam(), arbol_, guion);
        const unsigned long libre = farcoreleft();
        char nombre[100] = "basura";
        dir(nombre, mascara);
        ComprobarSalida(libre);
        return nombre;
    }
    void Guarda(const std::string& guion, uint8_t valor = 7) {
        arranca_en(GetParam(), arbol_, guion);
        const unsigned long libre = farcoreleft();
        std::vector<unsigned char> buffer(64000, valor);
        saveBuffer(buffer.data(), "*.VEV");
        ComprobarSalida(libre);
    }
    Arbol arbol_;
};

TEST_P(Gestor, LoadPicksWithRowsButtonsAndArrows) {
    const struct {
        std::string guion;
        const char* nombre;
        int beeps;
    } casos[] = {
        // A second press on the highlighted row accepts it.
        {fila(kFoto) + fila(kFoto), "C:\\DATOS\\FOTO.VEV", 0},
        {fila(kGrande) + kOk, "C:\\DATOS\\GRANDE.VEV", 0},
        // Ok on "." does nothing; ".." lists the parent, whose files have
        // one '\' after the drive.
        {kOk + fila(1) + kOk + fila(2) + fila(2), "C:\\RAIZ.VEV", 0},
        {fila(2) + fila(2) + fila(1) + fila(1) + fila(kFoto) + kOk, "C:\\DATOS\\FOTO.VEV", 0},
        // Five entries below: PG DOWN reaches the last without a beep, and
        // beeps once there.
        {kPgDown + kOk, "C:\\DATOS\\GRANDE.VEV", 0},
        {kPgDown + kPgDown + kOk, "C:\\DATOS\\GRANDE.VEV", 1},
        {kPgDown + kAbajo + kOk, "C:\\DATOS\\GRANDE.VEV", 1},
        {kArriba + kPgUp + veces(kAbajo, 4) + kOk, "C:\\DATOS\\FOTO.VEV", 2},
        {veces(kAbajo, 4) + kPgUp + veces(kAbajo, 5) + kOk, "C:\\DATOS\\GRANDE.VEV", 0},
        // A right press over Ok cancels and then presses Ok: accepted.
        {fila(kFoto) + click(465, 177, "right"), "C:\\DATOS\\FOTO.VEV", 0},
        {fila(kFoto) + click(400, 300, "right"), "", 0},
        {fila(kFoto) + kCancel, "", 0},
        // A press on an empty row changes nothing.
        {fila(kFoto) + fila(15) + kOk, "C:\\DATOS\\FOTO.VEV", 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Carga(c.guion), c.nombre) << c.guion;
        EXPECT_EQ(pitidos(), c.beeps) << c.guion;
    }
}

TEST_P(Gestor, LoadedNameOpensInTheReaders) {
    fichero(arbol_.datos() / "ALFA" / "una foto larga.vev", 64000, 9);
    // ALFA lists ".", "..", then the alias of the long host name.
    const std::string nombre = Carga(fila(2) + fila(2) + fila(2) + kOk);
    EXPECT_EQ(nombre, "C:\\DATOS\\ALFA\\UNAFOT~1.VEV");
    std::vector<uint8_t> buffer(64000, 0);
    leerVEV(nombre.c_str(), buffer.data());
    EXPECT_EQ(buffer, std::vector<uint8_t>(64000, 9));
}

TEST_P(Gestor, LongListScrollsTheWindow) {
    for (int i = 0; i < 26; ++i) {
        // Not a sum of strings: gcc 12 at -O3 takes one for an overlapping copy.
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "F%d.VEV", 10 + i);
        fichero(arbol_.datos() / nombre, 64000, 1);
    }
    // ".", "..", ALFA, ZETA, F10..F35 (entries 4 to 29), FOTO, GRANDE (31).
    const struct {
        std::string guion;
        const char* nombre;
        int beeps;
    } casos[] = {
        {veces(kAbajo, 25) + kOk, "C:\\DATOS\\F31.VEV", 0},
        {veces(kPgDown, 3) + kOk, "C:\\DATOS\\FOTO.VEV", 0},
        {veces(kPgDown, 4) + kOk, "C:\\DATOS\\GRANDE.VEV", 0},
        {veces(kPgDown, 5) + kOk, "C:\\DATOS\\GRANDE.VEV", 1},
        // The window now shows entries 11 to 31: row 0 is entry 11.
        {veces(kPgDown, 4) + fila(0) + fila(0), "C:\\DATOS\\F17.VEV", 0},
        {veces(kPgDown, 3) + veces(kPgUp, 2) + kOk, "C:\\DATOS\\F16.VEV", 0},
        {veces(kPgDown, 3) + veces(kPgUp, 2) + fila(20) + kOk, "C:\\DATOS\\FOTO.VEV", 0},
        // Up from the first row shown scrolls back by one: 10 to 30.
        {veces(kPgDown, 4) + veces(kPgUp, 2) + kArriba + fila(20) + kOk, "C:\\DATOS\\FOTO.VEV", 0},
        {veces(kPgDown, 4) + veces(kPgUp, 2) + kArriba + kOk, "C:\\DATOS\\F16.VEV", 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Carga(c.guion), c.nombre) << c.guion;
        EXPECT_EQ(pitidos(), c.beeps) << c.guion;
    }
}

TEST_P(Gestor, EveryDrivePresentHasItsButton) {
    const Carpeta a("unidad", false), d("unidad", false);
    fichero(a.ruta() / "AFOTO.VEV", 64000, 1);
    fichero(d.ruta() / "DFOTO.VEV", 64000, 1);
    const std::string unidades = ";A:=" + a.ruta().string() + ";D:=" + d.ruta().string();
    // Buttons A:, C:, D: at x = 120, 160, 200: D: and A: list their roots.
    const struct {
        std::string guion;
        const char* nombre;
    } casos[] = {
        {click(215, 82) + fila(1) + fila(1), "D:\\DFOTO.VEV"},
        {click(135, 82) + fila(1) + kOk, "A:\\AFOTO.VEV"},
        {click(215, 82) + click(175, 82) + fila(kFoto) + kOk, "C:\\DATOS\\FOTO.VEV"},
    };
    for (const auto& c : casos) {
        arranca_en(GetParam(), arbol_, c.guion, unidades);
        const unsigned long libre = farcoreleft();
        char nombre[100];
        dir(nombre, "*.VEV");
        EXPECT_STREQ(nombre, c.nombre);
        ComprobarSalida(libre);
    }
}

TEST_P(Gestor, SaveOverAnExistingFileAsksFirst) {
    const fs::path foto = arbol_.datos() / "FOTO.VEV", grande = arbol_.datos() / "GRANDE.VEV";
    const fs::path foto2 = arbol_.datos() / "FOTO2.VEV";

    Guarda(fila(kFoto) + fila(kFoto) + kSi);
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 7));

    // Writing never cuts a longer file.
    Guarda(fila(kGrande) + kOkG + kSi);
    std::vector<uint8_t> esperado(64000, 7);
    esperado.resize(64768, 3);
    EXPECT_EQ(lee(grande), esperado);

    // " No " and a new name writes it without asking again, though it exists.
    fichero(foto2, 100, 5);
    Guarda(fila(kFoto) + kOkG + kNo + teclas("FOTO2.VEV") + "key enter\n", 8);
    EXPECT_EQ(lee(foto2), std::vector<uint8_t>(64000, 8));
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 7));

    // Cancelling the question, or the name, keeps the dialog open.
    Guarda(fila(kFoto) + kOkG + kCancelC + kOkG + click(300, 200, "right") + kOkG + kNo + "key esc\n" + kCancelC +
               kCancelG,
           9);
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 7));
    EXPECT_EQ(pitidos(), 0);
}

TEST_P(Gestor, SaveUnderATypedNewName) {
    Guarda(kNuevo + teclas("NUEVO.VEV") + "key enter\n");
    EXPECT_EQ(lee(arbol_.datos() / "NUEVO.VEV"), std::vector<uint8_t>(64000, 7));
    // At the root the name gets a single '\'.
    Guarda(fila(1) + fila(1) + kNuevo + teclas("ARRIBA") + "key enter\n");
    EXPECT_EQ(lee(arbol_.raiz() / "ARRIBA"), std::vector<uint8_t>(64000, 7));
    // A cancelled name writes nothing and the dialog goes on.
    Guarda(kNuevo + teclas("OTRO") + "key esc\n" + kCancelG);
    EXPECT_FALSE(fs::exists(arbol_.datos() / "OTRO"));

    // The name of a file that is there asks first: cancelled, the file
    // stays and the dialog goes on; "Yes" writes it.
    const fs::path foto = arbol_.datos() / "FOTO.VEV";
    Guarda(kNuevo + teclas("FOTO.VEV") + "key enter\n" + kCancelC + kCancelG, 8);
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 2));
    Guarda(kNuevo + teclas("FOTO.VEV") + "key enter\n" + kSi, 8);
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 8));
}

TEST_P(Gestor, FailedWriteIsReportedAndTheDialogStays) {
    const fs::path foto = arbol_.datos() / "FOTO.VEV";
    fs::permissions(foto, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The message waits for a key; the question is still open after it.
    Guarda(fila(kFoto) + kOkG + kSi + "wait 300\nsnap mensaje.png\nkey x\n" + kCancelC + kCancelG);
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 2));
    const pc::Frame f = lee_snap("mensaje.png");
    // Some white text on the message line.
    const uint32_t blanco = f.pixels[static_cast<size_t>(60 * 640 + 101)];   // the window's white edge
    bool texto = false;
    for (int x = 15; x < 300; ++x)
        for (int y = 464; y < 472; ++y) texto |= f.pixels[static_cast<size_t>(y * 640 + x)] == blanco;
    EXPECT_TRUE(texto);

    // The same for a new name that cannot be written: the read-only file
    // under a name typed on the keyboard, once the question is answered.
    Guarda(kNuevo + teclas("FOTO.VEV") + "key enter\n" + kSi + "wait 300\nkey x\n" + kCancelC + kCancelG);
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 2));
}

TEST_P(Gestor, AnOverwriteThatFailsKeepsTheOldPicture) {
    const fs::path foto = arbol_.datos() / "FOTO.VEV";
    {
        // The disk fills up before the new picture is whole.
        Limite limite(40000);
        Guarda(fila(kFoto) + kOkG + kSi + "wait 300\nkey x\n" + kCancelC + kCancelG);
    }
    EXPECT_EQ(lee(foto), std::vector<uint8_t>(64000, 2));
    std::vector<std::string> quedan;
    for (const auto& e : fs::directory_iterator(arbol_.datos())) quedan.push_back(e.path().filename().string());
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"ALFA", "FOTO.VEV", "GRANDE.VEV", "README", "ZETA"}));
}

TEST_P(Gestor, BrowsingNeverTouchesTheUsersFiles) {
    // A user's files named like the windows' save files, in the folder the
    // dialog browses into and in the one it starts from.
    for (const fs::path& d : {arbol_.datos(), arbol_.datos() / "ALFA"})
        for (const char* n : {"input.dat", "pantdir.dat", "confirm.dat", "temp.dat"}) fichero(d / n, 5, 0x55);
    // Into ALFA, "New File", a cancelled name, and out.
    Guarda(fila(2) + fila(2) + kNuevo + teclas("X") + "key esc\n" + kCancelG);
    for (const fs::path& d : {arbol_.datos(), arbol_.datos() / "ALFA"})
        for (const char* n : {"input.dat", "pantdir.dat", "confirm.dat", "temp.dat"})
            EXPECT_EQ(lee(d / n), std::vector<uint8_t>(5, 0x55)) << (d / n);
}

TEST_P(Gestor, Golden) {
    const std::string modo = nombre(GetParam());
    const struct {
        std::string guion;
        bool guardar;
        std::string png;
    } casos[] = {
        {fila(kFoto) + "wait 1000\nsnap d.png\n" + kCancel, false, "load_" + modo + ".png"},
        {fila(kGrande) + "wait 1000\nsnap d.png\n" + kCancelG, true, "save_" + modo + ".png"},
        {fila(kFoto) + kOkG + "wait 1000\nsnap d.png\n" + kCancelC + kCancelG, true, "confirm_" + modo + ".png"},
    };
    for (const auto& c : casos) {
        arranca_en(GetParam(), arbol_, c.guion);
        setfillstyle(SOLID_FILL, NEGRO);
        bar(0, 0, 639, 479);
        std::vector<unsigned char> buffer(64000, 7);
        char nombre[100];
        if (c.guardar)
            saveBuffer(buffer.data(), "*.VEV");
        else
            dir(nombre, "*.VEV");
        compara_golden(lee_snap("d.png"), c.png, __FILE__);
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, Gestor, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
