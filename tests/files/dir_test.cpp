// The directory list: entry texts, order, building it from the disk, and
// the scroll-bar thumb.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "arbol.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/primitivas.h"

using namespace arbol_test;

namespace {

// DOS packs the hour from bit 11, the minutes from bit 5 and half the seconds in the low five
// bits, so an odd second is lost. 9:05:30 becomes 18432 + 160 + 15 = 18607. The fields are not
// range-checked: a value too wide would run into its neighbour.
uint16_t hora(int h, int m, int s) { return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2)); }
// The year is counted from 1980 in the top seven bits, which limits it to 1980-2107. 5 March 1995
// becomes 15 * 512 + 3 * 32 + 5 = 7781.
uint16_t fecha(int a, int m, int d) { return static_cast<uint16_t>(((a - 1980) << 9) | (m << 5) | d); }

TEST(Dir, TimeDateAndAttributeTexts) {
    char t[16];
    // The separators differ on purpose, ':' and then '.', and no field is padded with zeros, as
    // the 9:5.30 case shows.
    EXPECT_STREQ(converthora(t, hora(23, 59, 58)), "23:59.58");
    EXPECT_STREQ(converthora(t, hora(9, 5, 30)), "9:5.30");
    EXPECT_STREQ(converthora(t, 0), "0:0.0");
    EXPECT_STREQ(convert_fecha(t, fecha(1999, 12, 31)), "31-12-1999");
    EXPECT_STREQ(convert_fecha(t, fecha(1995, 3, 5)), "5-3-1995");
    // With all bits set the fields read day 31, month 15, year 1980 + 127. Month 15 is printed as
    // it stands, so the conversion does not check the calendar.
    EXPECT_STREQ(convert_fecha(t, 0xFFFF), "31-15-2107");   // widest text still fits
    // The four places are fixed, R H S A, with a dot for each clear bit. The folder bit has no
    // letter here; the text "<DIR>" comes from insertarnodo, for entries marked DIR_MARCA.
    const struct {
        uint8_t a;
        const char* texto;
    } atributos[] = {{FA_ARCH, "...A"}, {0, "...."}, {FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH, "RHSA"},
                     {FA_RDONLY | FA_DIREC, "R..."}};
    for (const auto& c : atributos) {
        convertattrib(t, static_cast<char>(c.a));
        EXPECT_STREQ(t, c.texto) << int{c.a};
    }
}

TEST(Dir, Descriptions) {
    Arbol arbol;
    arranca_en(Modo::C16, arbol);
    // A TGA header of a 320 x 200 x 8 colour-mapped picture, alone and
    // with its colour map and pixels: only the whole file is a picture.
    uint8_t cabecera[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 64, 1, 200, 0, 8, 0};
    {
        // The inner block closes both streams, so the bytes are on disk before getcomment looks at
        // the files.
        std::ofstream f(arbol.datos() / "CARA.TGA", std::ios::binary);
        f.write(reinterpret_cast<const char*>(cabecera), sizeof cabecera);
        std::ofstream g(arbol.datos() / "ENTERA.TGA", std::ios::binary);
        g.write(reinterpret_cast<const char*>(cabecera), sizeof cabecera);
        // The header announces 256 colour-map entries of 24 bits, 768 bytes, and 64 + 256 = 320 by
        // 200 pixels, 64000 bytes. With the 18 of the header that makes the 64786 passed for
        // ENTERA.TGA below.
        const std::vector<char> resto(768 + 64000, 3);
        g.write(resto.data(), static_cast<std::streamsize>(resto.size()));
    }
    // For VEV names the size argument decides: 64000 is a bare picture, 64768 one with 768 bytes
    // more, and 63999 leaves the text empty. The extension is compared with its case, so "X.vev"
    // is not taken for a picture.
    const struct {
        const char* nombre;
        long tam;
        const char* texto;
    } casos[] = {
        {"FOTO.VEV", 64000, "VEV Image 320x200x16"}, {"FOTO.VEV", 64768, "K&Z VEV Image 320x200x16"},
        {"FOTO.VEV", 63999, ""},                    {"X.vev", 64000, "No Information"},
        {"README", 10, "No Information"},          {"A.TXT", 64000, "No Information"},
        {"ENTERA.TGA", 64786, "Imagen TGA 320x200x256"}, {"CARA.TGA", 18, "TGA no reconocido"},
        {"NADA.TGA", 0, "TGA no reconocido"},
    };
    for (const auto& c : casos) {
        // Starting from "basura" shows that the empty result of the 63999 case is really written
        // and not just left over.
        char texto[40] = "basura";
        getcomment(c.nombre, texto, c.tam);
        EXPECT_STREQ(texto, c.texto) << c.nombre << " " << c.tam;
    }
}

TEST(Dir, PathTexts) {
    const struct {
        int unidad;
        const char* fuente;
        int largo;
        const char* texto;
    } casos[] = {
        {2, "", 22, "C:\\\\"},
        {3, "datos", 22, "D:\\DATOS\\"},
        {2, "IMAGENES\\UNO\\DOS\\FINAL\\SUB", 27, "C:\\IMAGENES...\\FINAL\\SUB\\"},
        {2, "IMAGENES\\UNO\\DOS\\FINAL\\SUB", 22, "C:\\IMAGENES...\\SUB\\"},
        // No component boundary after the cut: the last component is kept.
        {2, "A\\B\\CCCCCCCC.CCC", 16, "C:\\A...\\CCCCCCCC.CCC\\"},
        // No '\' at all: the text cannot grow past its bound.
        {2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 22, "C:\\ABCDEFGHIJKL...\\"},
    };
    for (const auto& c : casos) {
        char destino[200];
        // No zero byte is left in the buffer, so the terminator has to come from getpath.
        std::memset(destino, 'x', sizeof destino);
        getpath(c.unidad, c.fuente, destino, c.largo);
        EXPECT_STREQ(destino, c.texto) << c.fuente << " " << c.largo;
        // The result may be longer than largo: the CCCCCCCC.CCC case gives 21 characters for a
        // largo of 16. Callers must size the buffer with getpath_tam, not with largo itself.
        EXPECT_LT(std::strlen(destino), static_cast<size_t>(getpath_tam(c.largo)));
    }
}

TEST(Dir, PathTextsStayWithinTheirBound) {
    const std::string largo(40, 'L');
    const std::vector<std::string> fuentes = {
        "",
        "A",
        "IMAGENES\\UNO\\DOS\\FINAL\\SUB",
        "A\\B\\CCCCCCCC.CCC",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "UNO\\DOS\\TRES\\CUATRO\\CINCO\\SEIS\\SIETE\\OCHO\\NUEVE.VEV",
        "X\\Y",
        largo + "\\" + largo + "\\" + largo,   // components no DOS name has
    };
    // The range starts below zero so that bounds too small even for the drive are tried as well.
    for (int longx = -2; longx <= 60; ++longx)
        for (const std::string& fuente : fuentes) {
            char destino[200];
            std::memset(destino, '#', sizeof destino);
            getpath(2, fuente.c_str(), destino, longx);
            const size_t cabe = static_cast<size_t>(getpath_tam(longx));
            EXPECT_LT(std::strlen(destino), cabe) << fuente << " " << longx;
            // Every byte from getpath_tam(longx) onwards must keep its '#', which catches stray
            // writes that the length of the text would not show.
            for (size_t i = cabe; i < sizeof destino; ++i)
                ASSERT_EQ(destino[i], '#') << fuente << " " << longx << ": byte " << i << " written";
        }
}

// The name must fit ff_name, since strcpy does not check. Time and date stay zero, and the size of
// 64000 makes a name ending in .VEV count as a picture.
ffblk registro(const char* nombre, uint8_t atributo = FA_ARCH) {
    ffblk f{};
    std::strcpy(f.ff_name, nombre);
    f.ff_attrib = atributo;
    f.ff_fsize = 64000;
    return f;
}

TEST(Dir, InsertKeepsCaseInsensitiveNameOrderAndLinksBothWays) {
    Arbol arbol;
    arranca_en(Modo::C16, arbol);
    // Taken after arranca_en, so that whatever the start-up allocates does not count as a leaked
    // entry.
    const unsigned long libre = farcoreleft();
    const std::vector<std::vector<const char*>> entradas = {
        {"b.VEV", "A.VEV"}, {"A.VEV", "b.VEV"}, {"C", "a", "B", "_X", "0"}, {"M", "M", "A", "Z"}};
    // "_X" goes after "C" because names compare as upper case: '_' is 95, above 'Z' at 90 but
    // below 'a' at 97. Equal names are both kept, as the two "M" show.
    const std::vector<std::vector<std::string>> esperado = {
        {"A.VEV", "b.VEV"}, {"A.VEV", "b.VEV"}, {"0", "a", "B", "C", "_X"}, {"A", "M", "M", "Z"}};
    for (size_t i = 0; i < entradas.size(); ++i) {
        dirinfo* l = nullptr;
        // The head has to be taken from each return value: inserting "A.VEV" after "b.VEV" puts
        // the new node in front.
        for (const char* n : entradas[i]) l = insertarnodo(l, registro(n));
        EXPECT_EQ(nombres(l), esperado[i]);
        ASSERT_EQ(l->anterior, nullptr);
        for (dirinfo* e = l; e->next != nullptr; e = e->next) EXPECT_EQ(e->next->anterior, e);
        liberar(l);
    }
    EXPECT_EQ(farcoreleft(), libre);
}

TEST(Dir, EntryFieldsFromSearchRecord) {
    Arbol arbol;
    arranca_en(Modo::C16, arbol);
    ffblk f = registro("FOTO.VEV", FA_ARCH | FA_RDONLY);
    f.ff_ftime = hora(23, 59, 58);
    f.ff_fdate = fecha(1999, 12, 31);
    dirinfo* l = insertarnodo(nullptr, f);
    EXPECT_STREQ(l->hora, "23:59.58");
    EXPECT_STREQ(l->fecha, "31-12-1999");
    EXPECT_STREQ(l->atributo, "R..A");
    EXPECT_STREQ(l->comment, "VEV Image 320x200x16");
    EXPECT_EQ(l->tam, 64000);
    const struct {
        const char* nombre;
        const char* texto;
    } dirs[] = {{".", "Directorio Actual."}, {"..", "Directorio Padre."}, {"FOTOS", "Subdirectorio Hijo."}};
    for (const auto& d : dirs) {
        // DIR_MARCA makes the entry a folder, and its name then chooses the comment. The new node
        // may land anywhere in the list, hence the search by name.
        l = insertarnodo(l, registro(d.nombre, DIR_MARCA));
        dirinfo* e = l;
        while (std::strcmp(e->nombre, d.nombre) != 0) e = e->next;
        EXPECT_STREQ(e->atributo, "<DIR>");
        EXPECT_STREQ(e->comment, d.texto);
    }
    liberar(l);
}

TEST(Dir, InfodirListsDirectoriesThenMatchingFiles) {
    Arbol arbol;
    arranca_en(Modo::C16, arbol);
    const unsigned long libre = farcoreleft();
    dirinfo* l = infodir(2, ".", "*.VEV");
    // The mask filters files but not folders, and each group is sorted on its own: ZETA comes
    // before FOTO.VEV.
    EXPECT_EQ(nombres(l), (std::vector<std::string>{".", "..", "ALFA", "ZETA", "FOTO.VEV", "GRANDE.VEV"}));
    const dirinfo* foto = l->next->next->next->next;
    EXPECT_STREQ(foto->comment, "VEV Image 320x200x16");
    EXPECT_STREQ(foto->hora, "23:59.58");
    EXPECT_STREQ(foto->fecha, "31-12-1999");
    EXPECT_STREQ(foto->atributo, "...A");
    EXPECT_STREQ(foto->next->comment, "K&Z VEV Image 320x200x16");
    EXPECT_STREQ(l->next->next->atributo, "<DIR>");
    liberar(l);

    l = infodir(2, ".", "*.*");
    EXPECT_EQ(nombres(l), (std::vector<std::string>{".", "..", "ALFA", "ZETA", "FOTO.VEV", "GRANDE.VEV", "README"}));
    EXPECT_STREQ(l->next->next->next->next->next->next->comment, "No Information");
    liberar(l);

    // ".." goes up; the root has no "..".
    l = infodir(2, "..", "*.VEV");
    // infodir leaves the listed folder as the current one, so a relative folder in a later call
    // starts from there.
    EXPECT_EQ(curdir(), "C:\\");
    EXPECT_EQ(nombres(l), (std::vector<std::string>{".", "DATOS", "RAIZ.VEV"}));
    liberar(l);
    EXPECT_EQ(farcoreleft(), libre);
}

TEST(Dir, InfodirOfEmptyUnreadableAndLongNamedFolders) {
    Arbol arbol;
    fs::create_directories(arbol.datos() / "ALFA" / "VACIA");
    fichero(arbol.datos() / "ALFA" / "una foto larga.vev", 64000, 9);
    arranca_en(Modo::C16, arbol);
    dirinfo* l = infodir(2, "ALFA", "*.VEV");
    // The host name has no 8.3 form: it is listed under an alias that opens it.
    ASSERT_EQ(nombres(l), (std::vector<std::string>{".", "..", "VACIA", "UNAFOT~1.VEV"}));
    EXPECT_STREQ(l->next->next->next->comment, "VEV Image 320x200x16");
    // Opening by the alias and finding the 9 that fills the file proves that the alias leads to
    // the right host file.
    int h = dos::open("C:\\DATOS\\ALFA\\UNAFOT~1.VEV", dos::O_RDONLY | dos::O_BINARY);
    ASSERT_GE(h, 0);
    uint8_t b = 0;
    EXPECT_EQ(dos::read(h, &b, 1), 1);
    EXPECT_EQ(b, 9);
    dos::close(h);
    liberar(l);

    // "VACIA" is found because the previous call moved into ALFA. The next listing needs a full
    // path for the same reason.
    l = infodir(2, "VACIA", "*.VEV");
    EXPECT_EQ(nombres(l), (std::vector<std::string>{".", ".."}));
    liberar(l);

    if (::geteuid() != 0) {   // root reads any folder
        // Execute without read permission lets the folder be entered but not listed; the outcome
        // must equal that of an empty folder.
        fs::permissions(arbol.datos() / "ZETA", fs::perms::owner_exec);
        l = infodir(2, "C:\\DATOS\\ZETA", "*.VEV");
        EXPECT_EQ(nombres(l), (std::vector<std::string>{".", ".."}));
        liberar(l);
    }
}

TEST(Dir, InfodirOrdersAsInsertingEachEntryWould) {
    Arbol arbol;
    for (const char* n : {"b.vev", "_X.VEV", "0.VEV", "zz long name.vev", "Zeta.vev", "a b.vev", "[1].vev"})
        fichero(arbol.datos() / n, 10, 1);
    fs::create_directories(arbol.datos() / "_SUB");
    fs::create_directories(arbol.datos() / "otra carpeta");
    arranca_en(Modo::C16, arbol);
    std::vector<std::string> uno_a_uno;
    // Two passes, folders under any name and then files under the mask. 0x37 still includes the
    // folder bit, so the second pass also has to drop folders by attribute.
    for (const auto& [mascara, atributos, carpetas] :
         {std::tuple{"*.*", 0x3F, true}, std::tuple{"*.VEV", 0x37, false}}) {
        // "." and ".." are put in by hand and skipped in the search below, so neither appears
        // twice.
        dirinfo* l = carpetas ? insertarnodo(insertarnodo(nullptr, registro(".", DIR_MARCA)), registro("..", DIR_MARCA))
                              : nullptr;
        ffblk f;
        for (int r = findfirst(mascara, &f, atributos); r == 0; r = findnext(&f))
            if (((f.ff_attrib & FA_DIREC) != 0) == carpetas && std::strcmp(f.ff_name, ".") != 0 &&
                std::strcmp(f.ff_name, "..") != 0) {
                // insertarnodo recognises a folder by this mark, so the attribute found on disk is
                // replaced first.
                if (carpetas) f.ff_attrib = DIR_MARCA;
                l = insertarnodo(l, f);
            }
        for (const std::string& n : nombres(l)) uno_a_uno.push_back(n);
        liberar(l);
    }
    dirinfo* l = infodir(2, ".", "*.VEV");
    EXPECT_EQ(nombres(l), uno_a_uno);
    for (dirinfo* e = l; e->next != nullptr; e = e->next) EXPECT_EQ(e->next->anterior, e);
    liberar(l);
}

TEST(Dir, APipeInTheFolderIsListedWithoutBeingRead) {
    Arbol arbol;
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    ASSERT_EQ(::mkfifo((arbol.datos() / "TUBO.TGA").c_str(), 0644), 0);
    arranca_en(Modo::C16, arbol);
    // Killed after 5 s if opening the pipe hangs.
    EXPECT_EXIT(
        {
            ::alarm(5);
            dirinfo* l = infodir(2, ".", "*.TGA");
            const dirinfo* e = l;
            while (e != nullptr && std::strcmp(e->nombre, "TUBO.TGA") != 0) e = e->next;
            std::exit(e != nullptr && std::strcmp(e->comment, "TGA no reconocido") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Dir, OutOfMemoryEndsTheProgram) {
    Arbol arbol;
    // The child process uses up the heap with ever smaller blocks, down to 16 bytes, so that no
    // gap is left for a node. The parent's heap is untouched. Standard output is sent to standard
    // error because that is the stream EXPECT_EXIT matches.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);   // the message goes to standard output
            arranca_en(Modo::C16, arbol);
            for (unsigned long tam : {60000ul, 4000ul, 200ul, 16ul})
                while (farmalloc(tam) != nullptr) {
                }
            insertarnodo(nullptr, registro("A.VEV"));
        },
        ::testing::ExitedWithCode(255), "Error reservando memoria en función insertarnodo\\.");
}

TEST(Dir, ThumbCoversFiveUnitsAndWipesThePreviousOne) {
    Arbol arbol;
    arranca_en(Modo::C16, arbol);
    // One entry only: the thumb is the whole track.
    recuadro(273, 166, 303, 394);
    // The thumb runs from pos/(last + 5) to (pos + 5)/(last + 5) of the track. With 0 and 0 that
    // is 0/5 to 5/5, rows 166 to 393.
    dibujabarra(273, 166, 303, 393, 0, 0);
    EXPECT_EQ(getpixel(275, 166), NEGRO);
    EXPECT_EQ(getpixel(275, 393), NEGRO);
    EXPECT_EQ(getpixel(276, 392), OSCURO);

    // Moving by one leaves exactly what drawing at the new place gives.
    recuadro(273, 166, 303, 394);
    // At position 3 the thumb starts at 3/15 of 227, row 45, and at 4 on row 60, so rows 45 to 59
    // have to be wiped by the second call.
    dibujabarra(273, 166, 303, 393, 3, 10);
    dibujabarra(273, 166, 303, 393, 4, 10);
    const auto tras_mover = captura(273, 166, 303, 394);
    recuadro(273, 166, 303, 394);
    dibujabarra(273, 166, 303, 393, 4, 10);
    EXPECT_EQ(captura(273, 166, 303, 394), tras_mover);
    // 4/15 and 9/15 of 227 rows: 60.53 and 136.2, truncated.
    EXPECT_EQ(getpixel(288, 166 + 60), NEGRO);
    EXPECT_EQ(getpixel(288, 166 + 136), NEGRO);
    // The rows just outside both edges must show the track again; row 59 belonged to the thumb at
    // position 3.
    EXPECT_EQ(getpixel(288, 166 + 59), CLARO);
    EXPECT_EQ(getpixel(288, 166 + 137), CLARO);
}

}  // namespace
