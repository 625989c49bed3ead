// The image record: construction, loading and showing, relabelling,
// release, and the rubber-band selection driven by scripted mouse events.
#include <gtest/gtest.h>

#include <cstring>

#include "image/imagen.h"
#include "input/graton.h"
#include "palette/colores.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"

using namespace prueba;

namespace {

// A record of the upper slot holding `pic`, shown on a 16-colour screen.
imagenes en_pantalla(const std::vector<uint8_t>& pic) {
    // The record comes back by value and carries the pointer to the buffer that imagen_imagen
    // allocated, so the caller owns it and has to end with imagen_libera. Type 0 and the file name
    // only fill the record; the picture itself is copied in by hand before it is shown.
    imagenes r;
    imagen_imagen(&r, 1, "FOTO.VEV", 0);
    std::memcpy(r.buffer, pic.data(), 64000);
    imagen_pon(r, 1);
    return r;
}

// Pixels of the picture area that differ from the picture.
std::vector<std::pair<int, int>> distintos(const imagenes& r) {
    std::vector<std::pair<int, int>> d;
    // x2 and y2 are exclusive here, which gives 320 x 200 pixels. The screen has 16 colours, so
    // only the low four bits of a buffer byte can be compared. In the upper slot, screen point
    // (100, 100) is buffer byte (100 - 26) * 320 + 100 - 16 = 23764.
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x)
            if (vga().get_pixel(x, y) != (r.buffer[(y - r.y1) * 320 + x - r.x1] & 15)) d.emplace_back(x, y);
    return d;
}

// Here the selection corners count as part of the rectangle, unlike x2 and y2 in distintos. Each
// side is limited to the span between the corners, so a pixel on the same row but outside the
// rectangle is not taken for outline.
bool en_borde(const imagenes& r, int x, int y) {
    const bool columnas = x >= r.x11 && x <= r.x22, filas = y >= r.y11 && y <= r.y22;
    return (columnas && (y == r.y11 || y == r.y22)) || (filas && (x == r.x11 || x == r.x22));
}

}  // namespace

TEST(ImagenImagen, BuildsTheSlotRecord) {
    arranca();
    struct Caso {
        int n;
        int16_t y1, y2;
    };
    // Slot 1 is the upper one; 2 and also 0 must give the lower one, 227 rows further down.
    for (const Caso c : {Caso{1, 26, 226}, Caso{2, 253, 453}, Caso{0, 253, 453}}) {
        imagenes r;
        // Filling the record with a pattern first makes a field that imagen_imagen forgets to set
        // fail its check, instead of passing on a lucky zero.
        std::memset(&r, 0x5A, sizeof r);
        imagen_imagen(&r, c.n, "Noname.vev", 1);
        EXPECT_EQ(r.x1, 16) << c.n;
        EXPECT_EQ(r.y1, c.y1) << c.n;
        EXPECT_EQ(r.x2, 336) << c.n;
        EXPECT_EQ(r.y2, c.y2) << c.n;
        EXPECT_EQ(r.x11, r.x1);
        EXPECT_EQ(r.y11, r.y1);
        EXPECT_EQ(r.x22, r.x2);
        EXPECT_EQ(r.y22, r.y2);
        EXPECT_STREQ(r.file, "Noname.vev");
        EXPECT_EQ(r.tipo, 1);
        EXPECT_EQ(r.activa, 0);
        ASSERT_NE(r.buffer, nullptr);
        EXPECT_EQ(imagen_puntero(r), r.buffer);
        imagen_libera(&r);
    }
}

TEST(ImagenNombre, ALongPathIsShownCutAndKeptWhole) {
    arranca({.modo = Modo::C16});
    // 99 bytes is the longest name that still fits. The long one has 95 + 2 + 30 = 127 bytes; the
    // three dots leave room for 96, and byte 96 would be the first half of the two-byte letter, so
    // the cut falls after 95.
    const std::string cabe(99, 'a'), largo = std::string(95, 'b') + "\xc3\xb1" + std::string(30, 'c');
    EXPECT_TRUE(imagen_nombre_valido(cabe.c_str()));
    EXPECT_FALSE(imagen_nombre_valido(largo.c_str()));
    EXPECT_FALSE(imagen_nombre_valido(nullptr));

    imagenes r;
    imagen_imagen(&r, 1, largo.c_str(), 0);
    // Cut before the two-byte letter that would not fit whole.
    EXPECT_EQ(std::string(r.file), std::string(95, 'b') + "...");
    EXPECT_EQ(imagen_ruta(r), largo);
    imagen_cambia(&r, cabe.c_str(), 0);
    EXPECT_EQ(std::string(r.file), cabe);
    EXPECT_EQ(imagen_ruta(r), cabe);
    EXPECT_EQ(std::string(nombre1.texto), cabe.substr(0, 49)) << "the label shows what fits";
    // Going from a short name back to the long one checks that the whole path is replaced on each
    // relabelling, and not just set when the record is built.
    imagen_cambia(&r, largo.c_str(), 2);
    EXPECT_EQ(imagen_ruta(r), largo);
    EXPECT_EQ(r.tipo, 2);
    imagen_libera(&r);
}

TEST(ImagenCambia, RelabelsItsOwnSlotOnly) {
    arranca({.modo = Modo::C16});
    imagenes arriba, abajo;
    imagen_imagen(&arriba, 1, "A.VEV", 0);
    imagen_imagen(&abajo, 2, "B.VEV", 0);
    // Marker texts in both labels show which of them a relabelling touches. activa is raised as
    // well, because imagen_cambia has to clear it.
    std::strcpy(nombre1.texto, "antes1");
    std::strcpy(nombre2.texto, "antes2");
    arriba.activa = 1;
    imagen_cambia(&arriba, "NUEVO.TGA", 1);
    EXPECT_STREQ(arriba.file, "NUEVO.TGA");
    EXPECT_EQ(arriba.tipo, 1);
    EXPECT_EQ(arriba.activa, 0);
    EXPECT_STREQ(nombre1.texto, "NUEVO.TGA");
    EXPECT_EQ(nombre1.xini, 12);
    EXPECT_EQ(nombre1.yini, 5);
    EXPECT_STREQ(nombre2.texto, "antes2");

    imagen_cambia(&abajo, "OTRO.VEV", 0);
    EXPECT_STREQ(nombre2.texto, "OTRO.VEV");
    // The lower label sits 227 rows below the upper one (5 + 227 = 232), the same distance as
    // between the two slots (26 and 253).
    EXPECT_EQ(nombre2.yini, 232);
    EXPECT_STREQ(nombre1.texto, "NUEVO.TGA");
    imagen_libera(&arriba);
    imagen_libera(&abajo);
}

TEST(ImagenPon, LoadsThroughTheRecordsFormat) {
    arranca({.modo = Modo::C16});
    Carpeta dir;
    const auto pic = patron(3);
    escribe(dir.ruta("f.vev"), pic);
    imagenes r;
    imagen_imagen(&r, 2, "f.vev", 0);
    // With 0 as second argument the picture is read into the buffer and the screen stays as it
    // was; with 1, further down, it is drawn.
    imagen_pon(r, 0);
    EXPECT_EQ(std::vector<uint8_t>(r.buffer, r.buffer + 64000), pic);
    for (int y = 253; y < 453; ++y) ASSERT_EQ(vga().get_pixel(16, y), 0) << "loading must not show";

    imagen_pon(r, 1);
    EXPECT_TRUE(distintos(r).empty());
    imagen_libera(&r);
}

TEST(ImagenPon, UnknownFormatLoadsNothingButStillSwitchesPalette) {
    arranca({.modo = Modo::C16});
    guardarPaletas();
    Grises();
    // One colour that differs from the grey palette in all 256 entries lets the memcmp below tell
    // whether paletaimagen became the active palette.
    for (auto& e : paletaimagen) e = DACcolor{10, 20, 30};
    imagenes r;
    imagen_imagen(&r, 1, "NADA", 3);
    std::memset(r.buffer, 7, 64000);
    // This flag is global and decides whether imagen_pon switches the palette, so it is put back
    // right after the call and does not reach later tests.
    activa_paleta_imagen = 1;
    imagen_pon(r, 0);
    activa_paleta_imagen = 0;
    EXPECT_EQ(std::vector<uint8_t>(r.buffer, r.buffer + 64000), std::vector<uint8_t>(64000, 7));
    EXPECT_EQ(TIPOPALETA, 2);
    EXPECT_EQ(std::memcmp(paletaactiva, paletaimagen, sizeof paletaactiva), 0);
    imagen_libera(&r);
}

TEST(ImagenLibera, ReleasesOnceAndASecondReleaseIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    arranca();
    imagenes r;
    imagen_imagen(&r, 1, "x", 0);
    r.activa = 1;
    imagen_libera(&r);
    EXPECT_EQ(r.activa, 0);
    // The second release ends the process, so it runs in a child. In the threadsafe style that
    // child runs the test again from its start and makes its own first release.
    EXPECT_EXIT(imagen_libera(&r), testing::ExitedWithCode(255), "");
}

TEST(ImagenImagenDeath, NoMemoryForThePictureEndsWith255) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // arranca is inside the statement so that the small heap exists in the child alone. 30000
    // bytes cannot hold the 64000 of a picture.
    EXPECT_EXIT(
        {
            arranca({.modo = Modo::C16, .guion = "key a", .heap = 30000});
            imagenes r;
            imagen_imagen(&r, 1, "x", 0);
        },
        testing::ExitedWithCode(255), "");
}

// [SECTION] rubber-band selection

TEST(ImagenSelec, DragsARectangleRightAndDownOfTheAnchor) {
    struct Caso {
        const char* que;
        int ax, ay;           // pointer when the selection starts
        const char* guion;
        int16_t x11, y11, x22, y22;
    };
    // The limits follow from the slot, x 16 to 336 and y 26 to 226. Once moved, the pointer stays
    // at least one pixel right of and below the anchor (101, 101) and at most two short of x2 and
    // y2 (334, 224). An anchor at x 5 is pulled to 16. A pointer that never moves leaves both
    // corners on the anchor.
    const Caso casos[] = {
        {"drag", 100, 100, "move 200 150\nmove 150 130\npress left", 100, 100, 150, 130},
        {"never moves", 100, 100, "press left", 100, 100, 100, 100},
        {"confined right and down", 100, 100, "move 50 40\npress left", 100, 100, 101, 101},
        {"confined inside the picture", 100, 100, "move 600 400\npress left", 100, 100, 334, 224},
        {"anchor left of the picture", 5, 100, "move 40 120\npress left", 16, 100, 40, 120},
        {"anchor on the last column", 335, 100, "move 400 150\npress left", 335, 100, 335, 150},
    };
    for (const Caso& c : casos) {
        arranca({.modo = Modo::C16, .guion = c.guion});
        imagenes r = en_pantalla(patron(9));
        // The anchor is wherever the pointer stands when imagen_selec starts, so it is placed
        // after the start-up and before the call.
        pc::machine().mouse().host_move(c.ax, c.ay);
        const int ocultaciones = pc::machine().mouse().hide_counter();
        imagen_selec(&r);
        EXPECT_EQ(pc::machine().mouse().hide_counter(), ocultaciones) << c.que << ": hides and shows unbalanced";
        EXPECT_EQ(r.x11, c.x11) << c.que;
        EXPECT_EQ(r.y11, c.y11) << c.que;
        EXPECT_EQ(r.x22, c.x22) << c.que;
        EXPECT_EQ(r.y22, c.y22) << c.que;

        // Only the dashed outline of the final rectangle differs from the
        // picture: earlier rectangles were put back.
        bool blanco = false, negro = false;
        for (auto [x, y] : distintos(r)) {
            ASSERT_TRUE(en_borde(r, x, y)) << c.que << ": stray pixel at " << x << "," << y;
            const unsigned v = vga().get_pixel(x, y);
            ASSERT_TRUE(v == BLANCO || v == NEGRO) << c.que;
            blanco |= v == BLANCO;
            negro |= v == NEGRO;
        }
        // Narrow rectangles are left out, since a few pixels need not show both colours of the
        // dashes.
        if (r.x22 - r.x11 > 20) {
            EXPECT_TRUE(blanco && negro) << c.que << ": outline not dashed";
        }

        // This point lies outside the picture, so it can be reached only if the limits set for the
        // drag were lifted.
        pc::machine().mouse().host_move(600, 400);
        EXPECT_EQ(GRaton::PosicionHorizontal(), 600) << c.que << ": pointer still confined";
        EXPECT_EQ(GRaton::PosicionVertical(), 400) << c.que;
        imagen_libera(&r);
    }
}

TEST(ImagenSelec, RightButtonRestoresTheWholePicture) {
    arranca({.modo = Modo::C16, .guion = "move 200 150\nmove 150 130\npress right"});
    imagenes r = en_pantalla(patron(4));
    pc::machine().mouse().host_move(100, 100);
    const int ocultaciones = pc::machine().mouse().hide_counter();
    imagen_selec(&r);
    EXPECT_EQ(pc::machine().mouse().hide_counter(), ocultaciones);
    // Cancelling sets the selection back to the full picture, whatever was dragged before. Both
    // moves drew a rectangle, so a clean screen also shows that each was erased.
    EXPECT_EQ(r.x11, r.x1);
    EXPECT_EQ(r.y11, r.y1);
    EXPECT_EQ(r.x22, r.x2);
    EXPECT_EQ(r.y22, r.y2);
    EXPECT_TRUE(distintos(r).empty()) << "a rectangle was left on the screen";
    imagen_libera(&r);
}
