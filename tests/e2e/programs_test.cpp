// The two programs run from their command lines, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/display.h"
#include "run_program.h"
#include "tests/support/golden.h"
#include "tests/support/imagenes.h"

namespace {

// The build has to define these three macros: two name the executables under test and the third
// names the source tree. Runs mostly work inside a folder of their own, so a sample is passed by
// its full path while outputs get bare names.
const std::string kConv = PIC_PICCONV_EXE;
const std::string kView = PIC_PICVIEW_EXE;
const std::string kSamples = std::string(PIC_SOURCE_DIR) + "/data/samples/";

// Standard output is compared whole in most tests, so each space counts. The prompt ends without a
// newline: a refusal printed next continues on the same line, while the card messages bring their
// own two newlines.
const std::string kPrompt =
    "\nIntroducir el tipo de pantalla a usar:\n"
    "           1) 16 colores:\n"
    "           2) 256 Colores:\n"
    "     Elegir la opción (1-2): ";
const std::string kMsg256 = "\n\nInicializando tarjeta VGA 640x480x256\n";
// Expected only when key 2 was pressed and 256 colours cannot be had. Choosing 16 colours outright
// prints nothing after the prompt, which is why the k16 runs expect kPrompt alone.
const std::string kMsg16 = "\n\nInicializando tarjeta VGA 640x480x16\n";
// After the card's message when the second key is waited for.
const std::string kTecla = "Pulse una tecla\n";

// Keys: '1' at the prompt and one to end; '2', one after the message, one to end.
const std::string k16 = "1 ";
// Three keys, because the message after choosing 256 colours waits for one of its own. When
// --colores or PIC_COLORES answers the prompt, that wait goes too, and a single space is enough.
const std::string k256 = "2  ";

// Grey level shown by a pixel value of a converted picture.
int level16(uint8_t v) {
    // The 64-level grey shown by each of the 16 values. The mask keeps the index in range for a
    // larger byte, which then shows as its low four bits: 0x25 reads entry 5, level 20.
    static const int niveles[16] = {0, 4, 8, 12, 16, 20, 25, 29, 33, 37, 41, 46, 50, 54, 58, 62};
    return niveles[v & 15];
}
int level256(uint8_t v) {
    // As a float, p falls just above 63/255, and the long double product keeps that excess. Exact
    // multiples therefore do not drop a level when truncated: 255 gives 63 and 85 gives 21. Others
    // round down: 15 gives 3.7, so 3.
    const float p = 63.0f / 255.0f;
    return static_cast<int>(static_cast<long double>(v) * p);
}

// A VEV is 320 x 200 bytes with no header, the top row first. The index is not checked, so the
// caller must have made sure of the 64000 bytes. The cast matters where char is signed: a value of
// 200 would otherwise come out negative.
uint8_t at(const std::string& vev, int x, int y) { return static_cast<uint8_t>(vev[static_cast<size_t>(y * 320 + x)]); }

std::string pattern_vev() {
    // A slanted ramp: row 0 runs 0..255 and then 0..63, and each row starts two higher than the
    // one above. All 256 values appear in every row, and a picture turned over or shifted by a row
    // no longer matches.
    std::string v(64000, '\0');
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) v[static_cast<size_t>(y * 320 + x)] = static_cast<char>((x + 2 * y) & 255);
    return v;
}

struct Box {
    // The corners are inclusive and start inside out, so the first pixel found sets all four. With
    // nothing lit they stay that way, x0 above x1, and count is 0.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long count = 0;
};

// Bounding box and count of the pixels that are not black.
Box lit(const pc::Frame& f) {
    Box b;
    // The test is on the picture as displayed: a pixel inside it that holds black is not counted.
    // Tests that count 64000 therefore fill the picture with a value that is visible in the mode
    // used.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.pixels[static_cast<size_t>(y * f.width + x)] != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

using prueba::lee_snap;

}   // namespace

// [SECTION] usage

TEST(Usage, WrongNumbersOfFilesPrintBothLinesEndWith2AndWriteNothing) {
    struct Case {
        std::string exe;
        std::vector<std::string> args;
        std::string text;
    };
    const std::string first = "Error en la linea de parámetros\n";
    const std::string conv = first + "Realizar la llamada :> picconv  file.tga file.vev";
    const std::string view = first + "Realizar la llamada :> picview  file.vev";
    // The expected texts have no final newline, as the programs print none there. In the last case
    // "--" only ends the options and is not itself a file, so picconv is left with one name where
    // it needs two.
    const std::vector<Case> cases = {
        {kConv, {}, conv},
        {kConv, {"foto.tga"}, conv},
        // A shell glob of three pictures: the second must not become a VEV.
        {kConv, {"a.tga", "b.tga", "c.tga"}, conv},
        {kView, {}, view},
        {kView, {"a.vev", "b.vev"}, view},
        {kConv, {"--", "a.tga"}, conv},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, with real pictures under the names given, so that a
        // refusal can come only from the number of files and not from a file that is absent.
        e2e::Carpeta dir("usage");
        const std::string tga = e2e::read_file(kSamples + "carta.tga");
        for (const char* f : {"a.tga", "b.tga", "c.tga"}) e2e::write_file(dir.ruta(f), tga);
        auto r = e2e::run(c.exe, c.args, dir.ruta().string(), "", {{"PIC_SNAPSHOT", "shot.png"}});
        EXPECT_EQ(r.status, 2) << c.exe << " " << c.args.size();
        EXPECT_EQ(r.out, c.text) << c.exe;
        EXPECT_EQ(r.err, "") << c.exe;
        EXPECT_FALSE(e2e::exists(dir.ruta("shot.png"))) << "graphics were started by " << c.exe;
        EXPECT_EQ(e2e::read_file(dir.ruta("b.tga")), tga);
        // Three entries are the three TGAs put there. Counting them catches an output under any
        // name, which a check for one expected name would miss.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.ruta()), {}), 3);
    }
}

TEST(Usage, HelpVersionAndBadOptions) {
    for (const auto& [exe, name] : {std::pair{kConv, "picconv"}, std::pair{kView, "picview"}}) {
        e2e::Carpeta dir("options");
        e2e::write_file(dir.ruta("in.tga"), e2e::read_file(kSamples + "carta.tga"));
        // Help wherever it stands, and never taken for a file to write.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"in.tga", "--help"}}) {
            auto r = e2e::run(exe, args, dir.ruta().string(), "");
            EXPECT_EQ(r.status, 0) << name;
            // rfind with position 0 can match only at the start, so this asks whether the output
            // begins with the program's name. The same idiom is used for the other prefixes below.
            EXPECT_EQ(r.out.rfind(std::string(name) + " ", 0), 0u) << r.out;
            for (const char* must : {"Usage: ", "--colores", "--version", "PIC_COLORES", "PIC_DISPLAY", "PIC_INPUT",
                                     "PIC_SNAPSHOT", "PIC_DRIVES", "PIC_VECTORS", "Exit status"})
                EXPECT_NE(r.out.find(must), std::string::npos) << name << " help lacks " << must;
        }
        EXPECT_FALSE(e2e::exists(dir.ruta("--help")));
        // The version, then the vector paths chosen (none when told so).
        auto r = e2e::run(exe, {"--version"}, dir.ruta().string(), "", {{"PIC_VECTORS", "1"}});
        EXPECT_EQ(r.status, 0);
        // With the vector paths on, what follows names the ones chosen, so only the beginning is
        // fixed here. With PIC_VECTORS=0 the line is the same everywhere and is compared whole.
        EXPECT_EQ(r.out.rfind(std::string(name) + " 0.1.0\nvector paths: byte shuffles ", 0), 0u) << r.out;
        r = e2e::run(exe, {"--version"}, dir.ruta().string(), "", {{"PIC_VECTORS", "0"}});
        EXPECT_EQ(r.out, std::string(name) + " 0.1.0\nvector paths: plain code (PIC_VECTORS=0)\n");
        r = e2e::run(exe, {"--version"}, dir.ruta().string(), "", {{"PIC_VECTORS", "yes"}});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("PIC_VECTORS"), std::string::npos) << r.err;

        // A value that is not offered, a value left out and an unknown option. Each prints the
        // usual line on standard output and a pointer to --help on standard error; a bad
        // PIC_COLORES, below, ends with the same status 2.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--colores", "64", "in.tga"}, {"--colores"}, {"--nada", "in.tga"}}) {
            r = e2e::run(exe, args, dir.ruta().string(), "");
            EXPECT_EQ(r.status, 2) << name << " " << args[0];
            EXPECT_EQ(r.out.rfind("Error en la linea de parámetros\n", 0), 0u) << r.out;
            EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        }
        r = e2e::run(exe, {"in.tga"}, dir.ruta().string(), "", {{"PIC_COLORES", "8"}});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("PIC_COLORES"), std::string::npos) << r.err;
    }
}

TEST(Usage, EachProgramNamesItselfInItsMessages) {
    const std::pair<std::string, std::string> programs[] = {
        {kConv, "picconv"}, {kView, "picview"}, {PIC_PICTOOL_EXE, "pictool"}};
    for (const auto& [exe, name] : programs) {
        // No a.vev is ever written here. A picture that cannot be read ends with status 1, so the
        // 2 expected shows that the settings are complained about first.
        e2e::Carpeta dir("own_name");
        e2e::write_file(dir.ruta("bad.txt"), "key 1\nsquash 3\n");
        auto r = e2e::run(exe, {"a.vev"}, dir.ruta().string(), "", {{"PIC_SCALE", "9"}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, name + ": PIC_SCALE=\"9\": expected a scale 1..8\n");
        r = e2e::run(exe, {"a.vev"}, dir.ruta().string(), "", {{"PIC_INPUT", "bad.txt"}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, name + ": bad.txt line 2: unknown event: \"squash 3\"\n");
    }
}

TEST(Usage, AnEventScriptIsARegularFileOfBoundedSize) {
    e2e::Carpeta dir("script_kinds");
    std::filesystem::create_directory(dir.ruta("carpeta"));
    // Nobody ever writes to this pipe, so a program that opened it for reading would hang. The ten
    // seconds allowed below turn such a hang into a failure.
    ASSERT_EQ(mkfifo(dir.ruta("tubo").c_str(), 0644), 0);
    {
        std::ofstream big(dir.ruta("grande.txt"));
        big << "key 1\n";
    }
    // One byte past the limit: 64 << 20 is 67108864 bytes. The file begins with a valid event,
    // which leaves its size as the reason for refusing it.
    std::filesystem::resize_file(dir.ruta("grande.txt"), (64 << 20) + 1);   // sparse: no disk taken
    struct Case {
        std::string name, why;
    };
    // A vector and not an array, because the device is added only where mknod succeeds, which
    // usually takes privileges. Elsewhere the test runs with the three cases listed.
    std::vector<Case> cases = {
        {"carpeta", "a folder, not an event script"},
        {"tubo", "not a regular file (a device, pipe or socket)"},
        {"grande.txt", "larger than 64 MiB"},
    };
    // A device of our own (a null device), where we may make one.
    if (mknod(dir.ruta("nulo").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0)
        cases.push_back({"nulo", "not a regular file (a device, pipe or socket)"});
    for (const Case& c : cases) {
        // The reason is looked for inside the message, not compared whole, and a failure shows
        // only the first 200 characters, enough to tell what went wrong without a flood should
        // file contents be echoed.
        auto r = e2e::run(kView, {"a.vev"}, dir.ruta().string(), "", {{"PIC_INPUT", c.name}}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find("PIC_INPUT=\"" + c.name + "\": cannot read the event script: " + c.why), std::string::npos)
            << c.name << ": " << r.err.substr(0, 200);
    }
}

// The system's own lines (standard output) are Spanish unless English is
// asked for; ours on standard error are English unless Spanish is. No
// locale need be installed for either.
TEST(Usage, TheOptionOrTheLocaleChoosesTheLanguage) {
    struct Caso {
        std::vector<std::string> args;
        std::map<std::string, std::string> entorno;
        const char* salida;
        const char* error;
    };
    // The line on standard output ends without a newline, which is why each error text below
    // begins with one: on a terminal the two would otherwise run together.
    const char* const es = "Error en la linea de parámetros\nRealizar la llamada :> picview  file.vev";
    const char* const en = "Error in the command line\nCall it as :> picview  file.vev";
    const char* const es_err = "\npicview: opción desconocida --nada (véase picview --help)\n";
    const char* const en_err = "\npicview: unknown option --nada (see picview --help)\n";
    // From no locale at all to the option. LANG=C counts as no choice, and LANGUAGE beside it is
    // not heeded, though alone it is. LC_ALL wins over LANG, and --lang over the locale. The first
    // row holds only if the child does not get the LANG of whoever runs the tests.
    const Caso casos[] = {
        {{}, {}, es, en_err},
        {{}, {{"LANG", "C"}, {"LANGUAGE", "en"}}, es, en_err},
        {{}, {{"LANG", "es_ES.UTF-8"}}, es, es_err},
        {{}, {{"LANG", "en_US.UTF-8"}}, en, en_err},
        {{}, {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, en, en_err},
        {{}, {{"LANGUAGE", "en"}}, en, en_err},
        {{}, {{"PIC_LANG", "en"}}, en, en_err},
        {{"--lang", "en"}, {}, en, en_err},
        {{"--lang=es"}, {{"LANG", "en_US.UTF-8"}}, es, es_err},
    };
    e2e::Carpeta dir("idioma");
    for (const Caso& c : casos) {
        std::vector<std::string> args = c.args;
        // The unknown option makes every run stop with a line on each stream, so one run shows the
        // language of both. It goes after the case's own arguments so that --lang still has its
        // value next to it.
        args.push_back("--nada");
        const auto r = e2e::run(kView, args, dir.ruta().string(), "", c.entorno);
        // A label for failures, made of the first argument and the first variable in key order.
        // The row with LC_ALL and LANG is therefore reported by its LANG.
        const std::string donde =
            (c.args.empty() ? "" : c.args[0]) +
            (c.entorno.empty() ? "" : " " + c.entorno.begin()->first + "=" + c.entorno.begin()->second);
        EXPECT_EQ(r.status, 2) << donde;
        EXPECT_EQ(r.out, c.salida) << donde;
        EXPECT_EQ(r.err, c.error) << donde;
    }
    // The help in Spanish, the prompt in English.
    auto r = e2e::run(kView, {"--help"}, dir.ruta().string(), "", {{"LANG", "es_ES.UTF-8"}});
    EXPECT_EQ(r.out.rfind("picview muestra una imagen ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nUso: picview [--colores 16|256] [--lang IDIOMA] [--ajustar|--recortar] [--] fichero.vev\n"),
              std::string::npos)
        << r.out;
    e2e::write_file(dir.ruta("negro.vev"), std::string(64000, '\0'));
    r = e2e::run(kView, {"negro.vev"}, dir.ruta().string(), k16, {{"LANGUAGE", "en"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("\nEnter the kind of screen to use:\n           1) 16 colours:\n", 0), 0u) << r.out;
}

TEST(Usage, ColoresAnswersThePrompt) {
    e2e::Carpeta dir("colores");
    // Value 15 is used because it is not black in either mode: near white among 16 colours, very
    // dark but not zero among 256. One count of 64000 then serves all the cases.
    e2e::write_file(dir.ruta("blanco.vev"), std::string(64000, '\x0f'));
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string out;
    };
    // The prompt is still printed when it is answered beforehand, but kTecla is not, since no
    // second key is waited for. The last row sets both: the option's 16 must win over the
    // variable's 256, and the 16-colour output shows it.
    const Case cases[] = {
        {{"--colores", "16", "blanco.vev"}, {}, kPrompt},
        {{"--colores=256", "blanco.vev"}, {}, kPrompt + kMsg256},
        {{"blanco.vev"}, {{"PIC_COLORES", "256"}}, kPrompt + kMsg256},
        {{"blanco.vev", "--colores", "16"}, {{"PIC_COLORES", "256"}}, kPrompt},
    };
    for (const Case& c : cases) {
        // The cases are const, so the variables are copied before the snapshot's is added.
        auto env = c.env;
        env["PIC_SNAPSHOT"] = "shot.png";
        // One key only: the one that ends the program.
        auto r = e2e::run(kView, c.args, dir.ruta().string(), " ", env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(lit(lee_snap(dir.ruta("shot.png"))).count, 64000);
    }
    e2e::write_file(dir.ruta("in.tga"), e2e::read_file(kSamples + "carta.tga"));
    auto r = e2e::run(kConv, {"--colores", "256", "in.tga", "out.vev"}, dir.ruta().string(), " ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt + kMsg256);
    const std::string vev = e2e::read_file(dir.ruta("out.vev"));
    ASSERT_EQ(vev.size(), 64000u);
    // The chart has a white mark at the top left. Its level of 63 confirms that the option reached
    // the conversion: a 16-colour run would write 15 there, which is level 3 on this ramp.
    EXPECT_EQ(level256(at(vev, 5, 5)), 63);
}

TEST(Usage, AnyOtherKeyRunsThroughWithoutGraphics) {
    e2e::Carpeta dir("other_key");
    // Key 3 picks neither screen and the space ends the program. The conversion must go on
    // regardless and write its 64000 bytes, with no screen started and so no snapshot.
    auto r = e2e::run(kConv, {kSamples + "carta.tga", "salida.vev"}, dir.ruta().string(), "3 ",
                      {{"PIC_SNAPSHOT", "shot.png"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt);
    EXPECT_EQ(e2e::read_file(dir.ruta("salida.vev")).size(), 64000u);
    EXPECT_FALSE(e2e::exists(dir.ruta("shot.png")));
}

// [SECTION] picview

TEST(Picview, ShowsThePictureAloneOnABlackScreen) {
    e2e::Carpeta dir("view_white");
    e2e::write_file(dir.ruta("blanco.vev"), std::string(64000, '\x0f'));
    auto r = e2e::run(kView, {"blanco.vev"}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "shot.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt);
    pc::Frame f = lee_snap(dir.ruta("shot.png"));
    ASSERT_EQ(f.width, 640);
    // The box spans 320 columns (16..335) and 200 rows (26..225), which is exactly 64000 pixels.
    // With the count equal to that area, the picture has no holes and there is no label, frame or
    // panel outside it.
    Box b = lit(f);
    EXPECT_EQ(b.x0, 16);
    EXPECT_EQ(b.y0, 26);
    EXPECT_EQ(b.x1, 335);
    EXPECT_EQ(b.y1, 225);
    EXPECT_EQ(b.count, 64000);
}

TEST(Picview, SixteenColourPictureIsVeryDarkIn256Colours) {
    e2e::Carpeta dir("view_dark");
    e2e::write_file(dir.ruta("blanco.vev"), std::string(64000, '\x0f'));
    auto r = e2e::run(kView, {"blanco.vev"}, dir.ruta().string(), k256, {{"PIC_SNAPSHOT", "shot.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt + kMsg256 + kTecla);
    pc::Frame f = lee_snap(dir.ruta("shot.png"));
    ASSERT_EQ(f.width, 640);
    // A point well inside the picture, which starts at (16, 26). The picture is grey, so the
    // lowest byte stands for all three channels. Value 15 is level 3 of 63, about 12 of 255, hence
    // the bound of 16.
    uint32_t c = f.pixels[static_cast<size_t>(100 * 640 + 100)];
    EXPECT_NE(c, 0u);
    EXPECT_LE(c & 0xFF, 16u) << std::hex << c;   // entry 15 of the 256-level ramp
    EXPECT_EQ(lit(f).count, 64000);
}

TEST(Picview, WithoutVesa256ColoursFallBackTo16) {
    e2e::Carpeta dir("view_novesa");
    e2e::write_file(dir.ruta("blanco.vev"), std::string(64000, '\x0f'));
    auto r =
        e2e::run(kView, {"blanco.vev"}, dir.ruta().string(), k256, {{"PIC_SNAPSHOT", "shot.png"}, {"PIC_VESA", "0"}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The fallback is announced with the 16-colour message, yet the second key is still waited
    // for, as key 2 was the one pressed. That is why the run is given k256 and not k16.
    EXPECT_EQ(r.out, kPrompt + kMsg16 + kTecla);
    pc::Frame f = lee_snap(dir.ruta("shot.png"));
    // 16 colours: value 15 is near white (the fade stops at 31/32), not
    // the dark entry 15 of the 256-level ramp.
    EXPECT_GE(f.pixels[static_cast<size_t>(100 * 640 + 100)] & 0xFF, 0xF0u);
}

TEST(Picview, GoldenScreens) {
    for (const auto& [keys, golden] : {std::pair{k16, "picview_16.png"}, std::pair{k256, "picview_256.png"}}) {
        e2e::Carpeta dir("view_golden");
        // The slanted pattern goes through every byte value, so the two goldens check the whole
        // range in each mode as well as the picture's place and orientation.
        e2e::write_file(dir.ruta("patron.vev"), pattern_vev());
        auto r = e2e::run(kView, {"patron.vev"}, dir.ruta().string(), keys, {{"PIC_SNAPSHOT", "shot.png"}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(e2e::compare_golden(dir.ruta("shot.png"), golden), "");
    }
}

TEST(Picview, ShortFileIsShownLongFileUsesItsFirst64000Bytes) {
    e2e::Carpeta dir("view_sizes");
    // 1000 bytes: the first three rows and 40 pixels of the fourth.
    e2e::write_file(dir.ruta("corto.vev"), std::string(1000, '\x0f'));
    auto r = e2e::run(kView, {"corto.vev"}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "corto.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    // 1000 = 3 x 320 + 40. A count of exactly 1000 also shows that the rest of the picture stays
    // black instead of holding leftovers, and the last lit row is the fourth, 26 + 3.
    Box b = lit(lee_snap(dir.ruta("corto.png")));
    EXPECT_EQ(b.count, 1000);
    EXPECT_EQ(b.y1, 26 + 3);

    // The extra 6000 bytes hold 1, which is visible in 16 colours (level 4). Had they been drawn
    // below the picture, the count would pass 64000.
    e2e::write_file(dir.ruta("largo.vev"), std::string(64000, '\x0f') + std::string(6000, '\x01'));
    r = e2e::run(kView, {"largo.vev"}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "largo.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lit(lee_snap(dir.ruta("largo.png"))).count, 64000);
}

TEST(Picview, WhatCannotBeReadEndsWithStatus1AndSaysWhy) {
    e2e::Carpeta dir("view_missing");
    std::filesystem::create_directory(dir.ruta("carpeta.vev"));
    ASSERT_EQ(mkfifo(dir.ruta("tubo.vev").c_str(), 0644), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"nada.vev", "no existe"},
        {"carpeta.vev", "no es un fichero"},
        {"tubo.vev", "no es un fichero"},   // a pipe is never opened: no hang
    };
    for (const auto& [name, why] : cases) {
        // The reason comes after the prompt: picview asks for the screen first and reads the file
        // once it is answered. The time limit is there for the pipe.
        auto r = e2e::run(kView, {name}, dir.ruta().string(), k16, {}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, kPrompt + "No se puede leer el fichero " + name + ": " + why + "\n");
    }
}

TEST(Picview, PicturesAreReadByTheirContentAndShownAsConverted) {
    e2e::Carpeta dir("view_kinds");
    const std::string lbm = std::string(PIC_SOURCE_DIR) + "/fuzz/corpus/lbm/byterun1.lbm";
    for (const std::string& in : {kSamples + "carta.tga", kSamples + "carta.png", lbm}) {
        SCOPED_TRACE(in);
        // Shown as picconv's picture of it is.
        ASSERT_EQ(e2e::run(kConv, {in, "c.vev"}, dir.ruta().string(), k16).status, 0);
        ASSERT_EQ(e2e::run(kView, {"c.vev"}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "want.png"}}).status, 0);
        auto r = e2e::run(kView, {in}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "got.png"}});
        ASSERT_EQ(r.status, 0) << r.out;
        // The reference is the same input converted by picconv and then shown. Whole screens are
        // compared, and the count that follows makes sure that two equally black ones do not pass.
        const pc::Frame want = lee_snap(dir.ruta("want.png")), got = lee_snap(dir.ruta("got.png"));
        EXPECT_EQ(got.pixels, want.pixels);
        EXPECT_GT(lit(got).count, 1000);
    }
    // A VEV has no header and a short one is accepted, so almost any bytes could pass for a
    // picture. These two are the exceptions told apart: nothing at all, and text, here with a tab,
    // a CR LF and a two-byte UTF-8 letter that must not spoil its being text.
    e2e::write_file(dir.ruta("vacio.vev"), "");
    e2e::write_file(dir.ruta("nota.txt"), "Una nota, no una imagen.\n\tCon tabuladores y \xc3\xb1.\r\n");
    for (const auto& [name, why] : {std::pair<std::string, std::string>{"vacio.vev", "está vacío"},
                                    {"nota.txt", "es un fichero de texto, no una imagen"}}) {
        auto r = e2e::run(kView, {name}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "no.png"}});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, kPrompt + "No se puede leer el fichero " + name + ": " + why + "\n");
    }
}

TEST(Picview, APathLongerThanTheRecordIsShown) {
    e2e::Carpeta dir("view_long");
    // The folder's 90 characters, the slash and the file's 124 already make 215, before the test
    // folder's own path. Each name stays under the usual limit of 255 for a single one, so it is
    // the path as a whole that is long.
    const std::string folder = dir.ruta(std::string(90, 'c'));
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/" + std::string(120, 'v') + ".vev";
    e2e::write_file(path, std::string(64000, '\x0f'));
    ASSERT_GT(path.size(), 200u);
    auto r = e2e::run(kView, {path}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "shot.png"}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(lit(lee_snap(dir.ruta("shot.png"))).count, 64000);
}

// [SECTION] picconv

class Picconv : public ::testing::Test {
protected:
    // Converts a sample; returns the VEV written.
    std::string convert(const std::string& sample, const std::string& keys, const std::string& golden = "") {
        // The checks in here are EXPECTs, which note a failure and go on, so the string returned
        // may not be a whole picture. Callers that index it must first assert its 64000 bytes.
        e2e::Carpeta dir("conv");
        auto r = e2e::run(kConv, {kSamples + sample, "salida.vev"}, dir.ruta().string(), keys,
                          {{"PIC_SNAPSHOT", "shot.png"}});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        // The expected output is chosen by comparing the keys with k256, so this helper is meant
        // for k16 and k256 only. Any other keys would be held to the 16-colour output.
        EXPECT_EQ(r.out, kPrompt + (keys == k256 ? kMsg256 + kTecla : ""));
        if (!golden.empty()) {
            EXPECT_EQ(e2e::compare_golden(dir.ruta("shot.png"), golden), "");
        }
        return e2e::read_file(dir.ruta("salida.vev"));
    }
};

TEST_F(Picconv, SixteenColoursWriteAttributeColoursOfTheRightGreys) {
    std::string vev = convert("carta.tga", k16);
    ASSERT_EQ(vev.size(), 64000u);
    // The cast is what makes this a check: where char is signed, a byte of 0x80 or more is
    // negative and would pass as not above 15.
    EXPECT_TRUE(std::all_of(vev.begin(), vev.end(), [](char c) { return static_cast<uint8_t>(c) <= 15; }));
    // Bar k holds 8-bit grey 17k; the 16-level ramp has exactly one nearest.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(at(vev, 20 * k + 10, 100), k) << "bar " << k;
    // Marks in three places tell a picture turned over from one mirrored. They also explain the
    // sampling of the bars above at 20k + 10, the middle of each of the sixteen 20-pixel bars,
    // away from any edge.
    EXPECT_EQ(at(vev, 5, 5), 15);    // white mark: top left, right side up
    EXPECT_EQ(at(vev, 30, 5), 5);    // pure red: nearest grey 20 (mean 21)
    EXPECT_EQ(at(vev, 5, 195), 0);   // the ramp starts black, at the bottom
}

TEST_F(Picconv, TwoHundredFiftySixColoursKeepTheGreysAndOrientation) {
    std::string vev = convert("carta.tga", k256);
    ASSERT_EQ(vev.size(), 64000u);
    // 17k >> 2 brings the bar's 8-bit grey down to the 64 levels: bar 5 holds 85 and gives 21, bar
    // 15 holds 255 and gives 63. The value stored is free to differ as long as it shows that
    // level.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(level256(at(vev, 20 * k + 10, 100)), (17 * k) >> 2) << "bar " << k;
    EXPECT_EQ(level256(at(vev, 5, 5)), 63);
    // Pure red has a mean of 63 / 3 = 21, and the 256-level ramp can show it. In the 16-colour
    // test the same mark had to settle for 20.
    EXPECT_EQ(level256(at(vev, 30, 5)), 21);
    EXPECT_EQ(level256(at(vev, 5, 195)), 1);      // ramp: 8-bit 4 at the left
    EXPECT_EQ(level256(at(vev, 315, 195)), 60);   // and 243 at the right
    // Stored top row first (and marked so), the same chart converts the same.
    EXPECT_EQ(convert("carta_arriba.tga", k256), vev);
}

TEST_F(Picconv, AnIdentificationFieldDoesNotStopTheReader) {
    std::string tga = e2e::read_file(kSamples + "carta.tga");
    // Byte 0 of a TGA header is the length of the identification field, which follows the 18 bytes
    // of the header. Both must change together: the five letters push the pixels on by five, and a
    // reader that ignored the length would shift the whole picture.
    tga[0] = 5;
    tga.insert(18, "hola!");
    e2e::Carpeta dir("conv_id");
    e2e::write_file(dir.ruta("id.tga"), tga);
    auto r = e2e::run(kConv, {"id.tga", "id.vev"}, dir.ruta().string(), k16);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(e2e::read_file(dir.ruta("id.vev")), convert("carta.tga", k16));
}

TEST_F(Picconv, APngWritesTheSameVevAsTheSameTga) {
    for (const std::string& keys : {k16, k256})
        EXPECT_EQ(convert("carta.png", keys), convert("carta.tga", keys)) << keys;
}

TEST_F(Picconv, PhotoGoldensAndValueRanges) {
    std::string v16 = convert("paisaje.tga", k16, "picconv_16.png");
    ASSERT_EQ(v16.size(), 64000u);
    EXPECT_TRUE(std::all_of(v16.begin(), v16.end(), [](char c) { return static_cast<uint8_t>(c) <= 15; }));
    std::string v256 = convert("paisaje.tga", k256, "picconv_256.png");
    ASSERT_EQ(v256.size(), 64000u);
    // The bytes are compared as unsigned on purpose. With a signed char, values from 128 up would
    // rank below zero and the largest would never be found. A result above 200 shows that the
    // upper part of the ramp is used, far beyond the 15 of a 16-colour conversion.
    EXPECT_GT(static_cast<uint8_t>(
                  *std::max_element(v256.begin(), v256.end(),
                                    [](char a, char b) { return static_cast<uint8_t>(a) < static_cast<uint8_t>(b); })),
              200);
    // Right side up: the sky at the top is brighter than the lake below
    // (the sample is stored bottom-up).
    EXPECT_GT(level16(at(v16, 10, 10)), level16(at(v16, 10, 199)));
    // Row 10 is sky and row 199 lake. Levels are compared, not the stored values, since it is the
    // brightness shown that tells which way up the picture is.
    EXPECT_GT(level256(at(v256, 10, 10)), level256(at(v256, 10, 199)));
}

namespace {

void png_chunk(std::string* png, const char* type, const std::string& data) {
    // PNG numbers are four bytes with the highest first, so the shifts go 24, 16, 8, 0.
    auto be32 = [png](uLong v) {
        for (int s = 24; s >= 0; s -= 8) png->push_back(static_cast<char>((v >> s) & 255));
    };
    be32(data.size());
    // The length written before counts the data alone, while the CRC covers the type and the data.
    // Joining the two first lets one crc32 call do it.
    const std::string body = type + data;
    png->append(body);
    be32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

// A grey 320 x 200 PNG of `stream`, its IDAT in chunks of 1 MiB.
std::string grey_png(const std::string& stream) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit 13 is needed because the header is full of zero bytes, at the first of which a
    // plain literal would end. It holds width 0x140 = 320, height 0xc8 = 200, 8 bits, colour type
    // 0 (grey) and no interlacing.
    png_chunk(&png, "IHDR", std::string("\0\0\x01\x40\0\0\0\xc8\x08\0\0\0\0", 13));
    // A decoder joins consecutive IDAT chunks into one stream, so they may be cut anywhere. A
    // stream shorter than 1 MiB makes a single chunk.
    for (size_t i = 0; i < stream.size(); i += 1 << 20) png_chunk(&png, "IDAT", stream.substr(i, 1 << 20));
    png_chunk(&png, "IEND", "");
    return png;
}

std::string deflated(z_stream* z, const std::string& in, int flush) {
    // One call of deflate has to take all the input, as nothing here loops or looks at its result.
    // The buffer therefore has room for data that does not shrink: its own size, one per cent more
    // and 1024 bytes.
    std::string out(in.size() + in.size() / 100 + 1024, '\0');
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z->avail_in = static_cast<uInt>(in.size());
    z->next_out = reinterpret_cast<Bytef*>(out.data());
    z->avail_out = static_cast<uInt>(out.size());
    // The stream's state stays in z between calls, so successive results are pieces of one stream
    // and must be joined in order. The caller initialises z before the first piece, asks for
    // Z_FINISH on the last and ends it afterwards.
    deflate(z, flush);
    out.resize(out.size() - z->avail_out);
    return out;
}

}   // namespace

TEST(PicconvFiles, APngWhoseStreamRunsOnPastItsRowsIsReadAtOnce) {
    // The rows, then 8 GB of zeros in 8 MB of file (a block of 8 MiB of
    // zeros repeated): a reader that inflates the rest takes most of a
    // minute and is stopped by the time limit.
    std::string rows;
    for (int y = 0; y < 200; ++y) {
        // Each row of a PNG starts with its filter byte, 0 for none, so the rows take 200 x 321 =
        // 64200 bytes once inflated.
        rows.push_back('\0');
        for (int x = 0; x < 320; ++x) rows.push_back(static_cast<char>((x + y) & 255));
    }
    z_stream z{}, plain{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    ASSERT_EQ(deflateInit(&plain, 9), Z_OK);
    // A full flush ends on a byte boundary and forgets what came before. That is what allows the
    // block of zeros, compressed once, to be appended many times: no copy refers back to data that
    // differs.
    std::string bomb = deflated(&z, rows, Z_FULL_FLUSH);
    const std::string zeros = deflated(&z, std::string(8 << 20, '\0'), Z_FULL_FLUSH);
    while (bomb.size() + zeros.size() < (8 << 20) - 4096) bomb += zeros;
    // The checksum written at the end counts the zeros once, not once for each repeat, so it need
    // not match the stream as a whole. The reader is expected to stop after its rows without
    // getting that far.
    bomb += deflated(&z, "", Z_FINISH);

    e2e::Carpeta dir("conv_png_tail");
    e2e::write_file(dir.ruta("plain.png"), grey_png(deflated(&plain, rows, Z_FINISH)));
    e2e::write_file(dir.ruta("long.png"), grey_png(bomb));
    deflateEnd(&z);
    deflateEnd(&plain);
    for (const char* name : {"plain", "long"}) {
        auto r = e2e::run(kConv, {std::string(name) + ".png", std::string(name) + ".vev"}, dir.ruta().string(), k256,
                          {}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 0) << name << r.out;
    }
    EXPECT_EQ(e2e::read_file(dir.ruta("long.vev")).size(), 64000u);
    // Equality within EXPECT_TRUE, so that a failure does not print 64000 bytes twice. The plain
    // file has the same rows and nothing after them, which makes it the reference for the long
    // one.
    EXPECT_TRUE(e2e::read_file(dir.ruta("long.vev")) == e2e::read_file(dir.ruta("plain.vev")));
}

// [SECTION] scripts: nothing shown, no key, a PNG by the output's name

TEST(Scripts, NoShowConvertsAFolderWithoutAWindowPromptOrKey) {
    e2e::Carpeta dir("no_show");
    const std::string carta = e2e::read_file(kSamples + "carta.tga");
    const std::string paisaje = e2e::read_file(kSamples + "paisaje.tga");
    // A window is asked for: a run that opened one would say on standard
    // error that none can be opened here.
    for (int i = 0; i < 50; ++i) {
        const std::string in = "in" + std::to_string(i) + ".tga", out = "out" + std::to_string(i) + ".png";
        // Odd numbers get the chart and even ones the photograph, so in1.tga, used again after the
        // loop, is the chart.
        e2e::write_file(dir.ruta(in), i % 2 ? carta : paisaje);
        std::map<std::string, std::string> env = {{"PIC_DISPLAY", "window"}};
        std::vector<std::string> args = {in, out};
        // Every fifth run asks through the variable, the other forty through the option, so both
        // ways are covered. Standard input is empty in all of them: a run that waited for a key
        // would get none.
        if (i % 5 == 0) env.emplace("PIC_NO_SHOW", "1");
        else args.insert(args.begin(), "--no-show");
        auto r = e2e::run(kConv, args, dir.ruta().string(), "", env);
        ASSERT_EQ(r.status, 0) << i << r.err;
        // Both streams must be silent: neither prompt nor card message, and no complaint about the
        // window that PIC_DISPLAY asks for.
        EXPECT_EQ(r.out, "") << i;
        EXPECT_EQ(r.err, "") << i;
        EXPECT_TRUE(e2e::exists(dir.ruta(out))) << i;
    }
    // The pictures are those of a shown run in 256 colours, the default.
    auto r = e2e::run(kConv, {"--no-show", "in1.tga", "a.vev"}, dir.ruta().string(), "");
    ASSERT_EQ(r.status, 0);
    r = e2e::run(kConv, {"in1.tga", "b.vev"}, dir.ruta().string(), k256);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(e2e::read_file(dir.ruta("a.vev")), e2e::read_file(dir.ruta("b.vev")));
    // A failure still says why, with its status, and writes nothing.
    r = e2e::run(kConv, {"--no-show", "nada.tga", "x.png"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "No se puede leer el fichero nada.tga: no existe\n");
    EXPECT_FALSE(e2e::exists(dir.ruta("x.png")));
}

TEST(Scripts, APngWrittenIsIndexedInTheShownGreysAndReadsBackAsTheSameVev) {
    e2e::Carpeta dir("png_out");
    for (const char* colores : {"16", "256"}) {
        for (const char* sample : {"paisaje.tga", "carta.tga"}) {
            SCOPED_TRACE(std::string(colores) + " " + sample);
            const std::vector<std::string> base = {"--no-show", "--colores", colores};
            // Returns the exit status alone. The options are copied from base for each call, and
            // the kind of output is settled by the name given: a.PNG, in capitals, must be taken
            // for a PNG too.
            auto conv = [&](const std::string& in, const std::string& out) {
                std::vector<std::string> a = base;
                a.push_back(in);
                a.push_back(out);
                return e2e::run(kConv, a, dir.ruta().string(), "").status;
            };
            ASSERT_EQ(conv(kSamples + sample, "a.vev"), 0);
            ASSERT_EQ(conv(kSamples + sample, "a.PNG"), 0);
            // The way round: sample to VEV, sample to PNG, then that PNG to a second VEV. Equal
            // VEVs mean that the PNG's greys lead back to the very values they were written from,
            // in either number of colours.
            ASSERT_EQ(conv("a.PNG", "b.vev"), 0);
            const std::string vev = e2e::read_file(dir.ruta("a.vev"));
            EXPECT_EQ(e2e::read_file(dir.ruta("b.vev")), vev);
            // Colour type 3, and each pixel shows the grey of its level.
            const std::string png = e2e::read_file(dir.ruta("a.PNG"));
            ASSERT_GT(png.size(), 26u);
            // Byte 25 is the colour type: 8 bytes of signature, 4 of length, 4 of chunk name, 4 of
            // width, 4 of height and 1 of depth come before it. Type 3 means a palette.
            EXPECT_EQ(png[25], 3);
            pc::Frame f;
            ASSERT_TRUE(pc::read_png(dir.ruta("a.PNG"), &f));
            ASSERT_EQ(f.width, 320);
            // The first pixel, the last and two between; 12345, for one, is column 185 of row 38.
            for (int p : {0, 12345, 33333, 63999}) {
                const uint8_t v = static_cast<uint8_t>(vev[static_cast<size_t>(p)]);
                const int want = std::string(colores) == "16" ? level16(v) : level256(v);
                // The shift is done before the mask: the lowest channel loses its two low bits and
                // leaves a level of 0..63, comparable with the table or the ramp. One channel is
                // enough for a grey.
                EXPECT_EQ(f.pixels[static_cast<size_t>(p)] >> 2 & 63, static_cast<unsigned>(want)) << p;
            }
        }
    }
}

TEST(Scripts, ApplyWritesTheResultAndRefusesBadNumbersWritingNothing) {
    e2e::Carpeta dir("apply");
    const std::string tool = PIC_PICTOOL_EXE;
    auto r = e2e::run(tool, {"apply", "--no-show", "mediana", "3", kSamples + "paisaje.tga", "m.png"},
                      dir.ruta().string(), "", {{"PIC_DISPLAY", "window"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(dir.ruta("m.png"), &f));
    EXPECT_EQ(f.width, 320);
    // The same as a VEV, by the name; read back through apply unchanged.
    r = e2e::run(tool, {"apply", "mediana", "3", "--colores", "256", "--no-show", kSamples + "paisaje.tga", "m.vev"},
                 dir.ruta().string(), "");
    EXPECT_EQ(r.status, 0);
    r = e2e::run(tool, {"apply", "identidad", "--no-show", "m.png", "i.vev"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 0);
    // m.vev was written straight from the filter and i.vev went through m.png. Their being equal
    // shows that the PNG lost nothing, that identidad changes nothing and that 256 colours is the
    // default, as only m.vev named it.
    EXPECT_EQ(e2e::read_file(dir.ruta("i.vev")), e2e::read_file(dir.ruta("m.vev")));
    // The last two the menus refuse for the selection's sake, on a message
    // that waits for a key: told at once all the same.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"apply", "--no-show", "mediana", "4", "m.png", "x.png"},
          {"apply", "--no-show", "nada", "m.png", "x.png"},
          {"apply", "--no-show", "--colores", "256", "sigma", "3", "m.png", "x.png"},
          {"apply", "--no-show", "efecto-giro", "160", "100", "m.png", "x.png"},
          {"apply", "--no-show", "ajuste-lineal", "8", "2", "--seleccion", "0,0,1,1", "m.png", "x.png"}}) {
        r = e2e::run(tool, args, dir.ruta().string(), "");
        // Status 2 marks a mistake in the call, as against the 1 given for a file that cannot be
        // read. The pointer to --list must be there whether the operation is unknown or only its
        // numbers are refused.
        EXPECT_EQ(r.status, 2) << args[3] << r.err;
        EXPECT_NE(r.err.find("pictool apply --list"), std::string::npos) << r.err;
        EXPECT_FALSE(e2e::exists(dir.ruta("x.png")));
    }
    // No selection is given, so the effect would work on the whole picture, 320 points wide, well
    // over the limit named. The reason follows --lang like the other messages on standard error.
    r = e2e::run(tool, {"apply", "--no-show", "--lang", "es", "efecto-giro", "160", "100", "m.png", "x.png"},
                 dir.ruta().string(), "");
    EXPECT_NE(r.err.find("efecto-giro: la selección ha de tener menos de 182 puntos de ancho"), std::string::npos)
        << r.err;
    r = e2e::run(tool, {"apply", "--list"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 0);
    for (const char* op :
         {"mediana tamaño", "ruido-gauss n forma porcentaje desviación [--seed N]",
          "zoom-bilineal [--destino X1,Y1,X2,Y2]", "ajuste-exp", "--seleccion", "curva-escalones S T U L H",
          "curva-libre columnas", "efecto-esfera x y [radio]", "radio       optional: a number from 0.5 to 90.5"})
        EXPECT_NE(r.out.find(op), std::string::npos) << op;
}

// A grey photograph of 640 x 480 written as a TGA, fitted and cropped by
// each program alike; the greys written are ImageMagick's resize of it
// within a mean of 0.8 of the 64 levels (measured: 0.36 fitted, 0.12
// cropped; the resampling's own tolerance plus the rounding to 64 levels).
TEST(Scripts, EveryProgramFitsOrCropsAPictureOfAnotherSize) {
    if (prueba::magick().empty()) GTEST_SKIP() << "ImageMagick is not installed";
    e2e::Carpeta dir("fit");
    std::vector<uint8_t> gris = prueba::foto(640, 480);
    // Green is copied into red and blue, which makes each pixel grey. The comparison below can
    // then read a single channel of the reference.
    for (size_t i = 0; i < gris.size(); i += 3) gris[i] = gris[i + 2] = gris[i + 1];
    const std::vector<uint8_t> tga = prueba::tga_rgb(640, 480, gris);
    e2e::write_file(dir.ruta("foto.tga"), std::string(tga.begin(), tga.end()));
    prueba::escribe_ppm(dir.ruta("foto.ppm"), 640, 480, gris);
    const std::string tool = PIC_PICTOOL_EXE;
    for (const char* modo : {"--ajustar", "--recortar"}) {
        SCOPED_TRACE(modo);
        const bool recorta = std::string(modo) == "--recortar";
        auto r = e2e::run(kConv, {"--no-show", modo, "foto.tga", "f.vev"}, dir.ruta().string(), "");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string vev = e2e::read_file(dir.ruta("f.vev"));
        // This is a command line for the shell, run just below, which has to leave a 320 x 200
        // picture in ref.ppm. It is built from the same PPM pixels that went into the TGA, so both
        // sides start from one photograph.
        const std::string orden = prueba::orden_marco(dir.ruta("foto.ppm"), dir.ruta("ref.ppm"), "Box", recorta);
        ASSERT_EQ(std::system(orden.c_str()), 0);
        const std::vector<uint8_t> ref = prueba::lee_ppm(dir.ruta("ref.ppm"), 320, 200);
        // Checked before the loop, which indexes up to 3 x 63999 + 1.
        ASSERT_EQ(ref.size(), 3u * 64000);
        long suma = 0;
        for (int p = 0; p < 64000; ++p) {
            const int x = p % 320;
            // Fitted to 200 rows, 640 x 480 becomes 266.67 columns wide, leaving 26.67 at each
            // side. Columns 27 to 293 hold the picture, 267 in all, and the rest must be black.
            // Cropped, the picture fills the frame and has no border.
            if (!recorta && (x < 27 || x >= 294)) {
                ASSERT_EQ(at(vev, x, p / 320), 0) << x;   // the border: level 0
            }
            // The + 1 takes the reference's green, and dividing by 4 brings its 0..255 to the 64
            // levels. Differences are added without sign, so that a pixel too light cannot make up
            // for one too dark.
            suma += std::abs(level256(at(vev, x, p / 320)) - ref[3 * static_cast<size_t>(p) + 1] / 4);
        }
        EXPECT_LE(static_cast<double>(suma) / 64000, 0.8);

        // picview shows it as picconv wrote it; pictool apply works on it.
        ASSERT_EQ(e2e::run(kView, {"f.vev"}, dir.ruta().string(), k256, {{"PIC_SNAPSHOT", "want.png"}}).status, 0);
        r = e2e::run(kView, {modo, "foto.tga"}, dir.ruta().string(), k256, {{"PIC_SNAPSHOT", "got.png"}});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(lee_snap(dir.ruta("got.png")).pixels, lee_snap(dir.ruta("want.png")).pixels);
        r = e2e::run(tool, {"apply", "--no-show", modo, "identidad", "foto.tga", "a.vev"}, dir.ruta().string(), "");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(e2e::read_file(dir.ruta("a.vev")), vev);
    }
    // Without either, each refuses it with its size and how to fit it.
    const std::string por_que =
        "No se puede leer el fichero foto.tga: no es de 320x200 (es de 640x480); use --ajustar\n";
    auto r = e2e::run(kConv, {"--no-show", "foto.tga", "x.vev"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, por_que);
    r = e2e::run(tool, {"apply", "--no-show", "identidad", "foto.tga", "x.vev"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, por_que);
    // The workbench itself, not apply: it refuses the file before its prompt, since the message is
    // all that it prints.
    r = e2e::run(tool, {"--no-intro", "foto.tga"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, por_que);
    // The two options contradict each other, which is a mistake in the call and so gives 2, where
    // the wrong size gave 1.
    r = e2e::run(kConv, {"--ajustar", "--recortar", "foto.tga", "x.vev"}, dir.ruta().string(), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(e2e::exists(dir.ruta("x.vev")));
}

// [SECTION] picconv files

TEST(PicconvFiles, LongerOutputKeepsItsTail) {
    e2e::Carpeta dir("conv_tail");
    // The file is made longer than a picture and filled with 0xAB, a value that a 16-colour
    // conversion cannot write. The last 6000 bytes must still hold it, while the first 64000 are
    // replaced.
    e2e::write_file(dir.ruta("salida.vev"), std::string(70000, '\xAB'));
    auto r = e2e::run(kConv, {kSamples + "carta.tga", "salida.vev"}, dir.ruta().string(), k16);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string vev = e2e::read_file(dir.ruta("salida.vev"));
    ASSERT_EQ(vev.size(), 70000u);
    EXPECT_EQ(vev.substr(64000), std::string(6000, '\xAB'));
    EXPECT_EQ(at(vev, 5, 5), 15);
    EXPECT_EQ(at(vev, 5, 195), 0);
}

TEST(PicconvFiles, WhatCannotBeReadIsNamedWithItsReasonAndNothingIsWritten) {
    e2e::Carpeta dir("conv_bad");
    const std::string carta = e2e::read_file(kSamples + "carta.tga");
    // A true-colour TGA one pixel too wide.
    std::string truecolor(18, '\0');
    // A TGA header by hand: type 2 is uncompressed true colour, the width is 0x0141 = 321 with its
    // low byte first, the height 200, the depth 24 bits. The 192600 bytes added are 321 x 200 x 3,
    // so the file is complete and only its size is wrong.
    truecolor[2] = 2;
    truecolor[12] = 0x41, truecolor[13] = 1, truecolor[14] = static_cast<char>(200), truecolor[16] = 24;
    e2e::write_file(dir.ruta("color.tga"), truecolor + std::string(192600, '\x7f'));
    e2e::write_file(dir.ruta("texto.tga"), "esto no es una imagen\n");
    std::string grande = carta;
    // Only the header is changed, to 0x0280 = 640, so the file is also too short for what it
    // announces. The size is the reason that must be given, not the missing pixels.
    grande[12] = static_cast<char>(0x80), grande[13] = 2;   // 640 wide
    e2e::write_file(dir.ruta("grande.tga"), grande);
    // Pixels missing at the end: never half a picture and half grey.
    e2e::write_file(dir.ruta("corto.tga"), carta.substr(0, carta.size() - 320));
    std::filesystem::create_directory(dir.ruta("carpeta.tga"));
    ASSERT_EQ(mkfifo(dir.ruta("tubo.tga").c_str(), 0644), 0);

    const std::pair<std::string, std::string> cases[] = {
        {"nada.tga", "no existe"},
        {"carpeta.tga", "no es un fichero"},
        {"tubo.tga", "no es un fichero"},
        {"color.tga", "no es de 320x200 (es de 321x200); use --ajustar"},
        {"grande.tga", "no es de 320x200 (es de 640x200); use --ajustar"},
        {"corto.tga", "está incompleto o dañado"},
        {"texto.tga", "no es una imagen que se pueda leer"},
    };
    for (const auto& [name, why] : cases) {
        // Two runs for each file: one over an output that exists, whose old content must survive,
        // and one to a new name, which must not be created, not even empty.
        e2e::write_file(dir.ruta("previa.vev"), "anterior");
        auto r = e2e::run(kConv, {name, "previa.vev"}, dir.ruta().string(), k16, {}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, kPrompt + "No se puede leer el fichero " + name + ": " + why + "\n");
        EXPECT_EQ(e2e::read_file(dir.ruta("previa.vev")), "anterior") << name;

        r = e2e::run(kConv, {name, "nueva.vev"}, dir.ruta().string(), k16, {}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_FALSE(e2e::exists(dir.ruta("nueva.vev"))) << name;
    }
}

TEST(PicconvFiles, APictureThatGoesAwayDuringThePromptIsNotConverted) {
    e2e::Carpeta dir("conv_gone");
    const std::string carta = e2e::read_file(kSamples + "carta.tga");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        std::string why;
    };
    const Case cases[] = {
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "no existe"},
        {"replaced", [](const std::string& p) { e2e::write_file(p, "ya no es una imagen"); },
         "no es una imagen que se pueda leer"},
    };
    for (const Case& c : cases) {
        // Written again for each case, because the one before has removed or replaced it.
        e2e::write_file(dir.ruta("foto.tga"), carta);
        e2e::Options o;
        // Runs while the program waits at its prompt, when the picture is still good, and changes
        // it before the answer is taken. To pass, the program must look at the file as it is after
        // the answer, not rely on what it found before.
        o.at_prompt = [&] { c.change(dir.ruta("foto.tga")); };
        auto r = e2e::run(kConv, {"foto.tga", "foto.vev"}, dir.ruta().string(), k16, {}, o);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, kPrompt + "No se puede leer el fichero foto.tga: " + c.why + "\n") << c.what;
        EXPECT_FALSE(e2e::exists(dir.ruta("foto.vev"))) << c.what;
    }
}

TEST(PicconvFiles, AnOutputThatIsTheInputIsRefusedBeforeAnything) {
    e2e::Carpeta dir("conv_same");
    const std::string carta = e2e::read_file(kSamples + "carta.tga");
    e2e::write_file(dir.ruta("a.tga"), carta);
    // The input reached by other names. Comparing paths as text would miss the links, and
    // following links would still miss the hard one, which has only the file's identity in common.
    // A.TGA is there because letter case in a name must not hide the match.
    std::filesystem::create_symlink("a.tga", dir.ruta("enlace.tga"));
    std::filesystem::create_hard_link(dir.ruta("a.tga"), dir.ruta("duro.tga"));
    for (const std::string& out :
         std::vector<std::string>{"a.tga", "./a.tga", "A.TGA", "enlace.tga", "duro.tga", dir.ruta("a.tga")}) {
        auto r = e2e::run(kConv, {"a.tga", out}, dir.ruta().string(), k16);
        EXPECT_EQ(r.status, 1) << out;
        // No prompt comes before the message: this is refused at once, unlike an input that cannot
        // be read, which is reported after the screen has been chosen.
        EXPECT_EQ(r.out, "No se puede escribir el fichero " + out + ": es el fichero de entrada\n") << out;
        EXPECT_EQ(e2e::read_file(dir.ruta("a.tga")), carta) << out;
    }
}

TEST(PicconvFiles, AnOutputPathLongerThanTheRecordIsWritten) {
    e2e::Carpeta dir("conv_long");
    const std::string folder = dir.ruta(std::string(100, 'c'));
    std::filesystem::create_directory(folder);
    // Input and output are both long here, 215 characters from the folder's name on, so neither
    // path may be cut short on its way through the program.
    const std::string in = folder + "/" + std::string(110, 't') + ".tga";
    const std::string out = folder + "/" + std::string(110, 'v') + ".vev";
    e2e::write_file(in, e2e::read_file(kSamples + "carta.tga"));
    auto r = e2e::run(kConv, {in, out}, dir.ruta().string(), k16);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string vev = e2e::read_file(out);
    ASSERT_EQ(vev.size(), 64000u);
    EXPECT_EQ(at(vev, 5, 5), 15);
}

TEST(PicconvFiles, UnwritableOutputIsAFailureAndKeepsTheOldFile) {
    e2e::Carpeta dir("conv_ro");
    e2e::write_file(dir.ruta("fija.vev"), "solo lectura");
    chmod(dir.ruta("fija.vev").c_str(), 0444);
    std::filesystem::create_directory(dir.ruta("carpeta"));
    // A file without write permission, a folder that is not there, a folder, an empty name and a
    // device. The last three share one reason, as none of them is a regular file.
    const std::pair<std::string, std::string> cases[] = {
        {"fija.vev", "no hay permiso"}, {"no_hay/salida.vev", "no existe"}, {"carpeta", "no es un fichero"},
        {"", "no es un fichero"},       {"/dev/full", "no es un fichero"},
    };
    for (const auto& [out, why] : cases) {
        auto r =
            e2e::run(kConv, {kSamples + "carta.tga", out}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "shot.png"}});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_EQ(r.out, kPrompt + "No se puede escribir el fichero " + out + ": " + why + "\n");
        // The picture was still shown.
        EXPECT_GT(lit(lee_snap(dir.ruta("shot.png"))).count, 50000) << out;
    }
    EXPECT_EQ(e2e::read_file(dir.ruta("fija.vev")), "solo lectura");
    EXPECT_TRUE(std::filesystem::is_empty(dir.ruta("carpeta")));
    // fija.vev, carpeta and shot.png: three entries, so the failed writes left no partial or
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.ruta()), {}), 3);
}

namespace {

// Runs the shell `script` (its arguments `args`) in `dir` in a private
// mount namespace, with a 100 KB file system of its own mounted on
// `dir`/disco first; false when none can be mounted here (the test skips).
bool on_a_small_disk(const e2e::Carpeta& dir, const std::string& script, const std::vector<std::string>& args,
                     const std::string& input, e2e::Result* r) {
    std::filesystem::create_directory(dir.ruta("disco"));
    // The final "sh" is the script's $0, so the arguments that follow arrive as $1, $2 and so on.
    // The mount lives in the private namespace and goes with it, so a script must copy out of
    // disco whatever the test wants to look at afterwards.
    std::vector<std::string> all = {"-rm", "sh", "-c",
                                    "mount -t tmpfs -o size=100k tmpfs disco 2>/dev/null || exit 99\n" + script, "sh"};
    all.insert(all.end(), args.begin(), args.end());
    *r = e2e::run("/usr/bin/unshare", all, dir.ruta().string(), input);
    // 99 is the script's own sign that the mount failed; 126 and 127 mean that a command could not
    // be run or found. A script must therefore keep 99 for the same meaning, or a real failure
    // would be taken for a skip.
    return !(r->status == 99 || r->status == 126 || r->status == 127 || r->err.find("unshare") != std::string::npos);
}

const char kNoSmallDisk[] = "no small file system can be mounted here (unshare -rm, mount -t tmpfs): ";

}   // namespace

TEST(PicconvFiles, AFullDiskKeepsTheOldPicture) {
    // A 100 KB file system of its own holding a 64000-byte picture: the new
    // one cannot fit beside it.
    e2e::Carpeta dir("conv_full");
    // Octal 253 is 0xAB. The old picture takes 64000 of some 102400 bytes, leaving too little for
    // another. The program's status is kept in st, since cp and ls would overwrite it, and handed
    // back at the end as the script's own.
    const std::string script =
        "head -c 64000 /dev/zero | tr '\\000' '\\253' > disco/vieja.vev\n"
        "\"$1\" \"$2\" disco/vieja.vev\n"
        "st=$?\n"
        "cp disco/vieja.vev despues.vev; ls -A disco > listado.txt\n"
        "exit $st\n";
    e2e::Result r;
    if (!on_a_small_disk(dir, script, {kConv, kSamples + "carta.tga"}, k16, &r)) GTEST_SKIP() << kNoSmallDisk << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, kPrompt + "No se puede escribir el fichero disco/vieja.vev: el disco está lleno\n");
    EXPECT_EQ(e2e::read_file(dir.ruta("despues.vev")), std::string(64000, '\xAB'));
    // The listing must show the old picture and nothing else: a file begun for the new one and
    // left there would appear in it.
    EXPECT_EQ(e2e::read_file(dir.ruta("listado.txt")), "vieja.vev\n");
}

// [SECTION] snapshots

TEST(Snapshot, WhatCannotTakeItIsRefusedAndKept) {
    e2e::Carpeta dir("snap_refused");
    e2e::write_file(dir.ruta("p.vev"), std::string(64000, '\x0f'));
    std::filesystem::create_directory(dir.ruta("carpeta"));
    std::filesystem::create_symlink("no_hay/x.png", dir.ruta("suelto"));
    ASSERT_EQ(mkfifo(dir.ruta("tubo").c_str(), 0644), 0);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"carpeta", "a folder"},
        {"suelto", "a link to nothing"},
        {"tubo", "not a regular file (a device, pipe or socket)"},
        {"no_hay/x.png", "No such file or directory"},
    };
    // A device of our own, where we may make one (a full device: every
    // write fails, and the node must stay).
    if (mknod(dir.ruta("lleno").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        cases.push_back({"lleno", "not a regular file (a device, pipe or socket)"});
    for (const auto& [name, why] : cases) {
        auto r = e2e::run(kView, {"p.vev"}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", name}}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 4) << name;
        EXPECT_EQ(r.err, "picview: cannot write the snapshot " + name + ": " + why + "\n");
        // The script's snap says the same.
        e2e::write_file(dir.ruta("guion.txt"), "key 1\nwait 10\nsnap " + name + "\nkey x\n");
        r = e2e::run(kView, {"p.vev"}, dir.ruta().string(), "", {{"PIC_INPUT", "guion.txt"}}, {.timeout_s = 10});
        EXPECT_EQ(r.status, 4) << name;
        EXPECT_EQ(r.err, "picview: line 3: cannot write " + name + ": " + why + "\n");
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.ruta())) left.push_back(e.path().filename().string());
    // Directory order is not defined, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = {"carpeta", "guion.txt", "p.vev", "suelto", "tubo"};
    // The device makes a fifth case only where mknod worked. Index 2 puts it between guion.txt and
    // p.vev, which keeps the expected list sorted.
    if (cases.size() > 4) want.insert(want.begin() + 2, "lleno");
    EXPECT_EQ(left, want);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.ruta("suelto")));
}

TEST(Snapshot, ALinkIsFollowedAndAFullDiskKeepsTheOldOne) {
    // A 100 KB file system of its own, full, holding an old snapshot; a
    // link to it; a full device bound over a file of it.
    e2e::Carpeta dir("snap_full");
    // Noise: a snapshot of tens of kilobytes, more than the old one frees.
    std::string ruido(64000, '\0');
    uint32_t x = 1;
    // A linear congruential generator that wraps at 32 bits. The top byte is taken because the low
    // bits of such a generator repeat quickly, and a pattern would compress to less than the test
    // needs. The fixed seed gives the same picture in each run.
    for (char& c : ruido) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    e2e::write_file(dir.ruta("p.vev"), ruido);
    // relleno asks for more than the file system holds, so head stops when the disk is full and
    // its complaint is dropped. Three snapshots follow: over the old file, through the link and
    // onto the bound device. Each adds its error and its status to files outside disco, and the
    // mount is undone last.
    const std::string script =
        "head -c 1000 /dev/zero | tr '\\000' '\\253' > disco/vieja.png\n"
        ": > disco/lleno && mount --bind /dev/full disco/lleno || exit 99\n"
        "head -c 200000 /dev/zero > disco/relleno 2>/dev/null\n"
        "ln -s disco/vieja.png enlace\n"
        "for f in disco/vieja.png enlace disco/lleno; do\n"
        "  printf '1 ' | PIC_SNAPSHOT=$f \"$1\" p.vev > /dev/null 2>> err.txt; echo $? >> status.txt\n"
        "done\n"
        "cp disco/vieja.png despues.png; ls -A disco > listado.txt; umount disco/lleno\n";
    e2e::Result r;
    if (!on_a_small_disk(dir, script, {kView}, "", &r)) GTEST_SKIP() << kNoSmallDisk << r.err;
    EXPECT_EQ(e2e::read_file(dir.ruta("status.txt")), "4\n4\n4\n");
    EXPECT_EQ(e2e::read_file(dir.ruta("err.txt")),
              "picview: cannot write the snapshot disco/vieja.png: No space left on device\n"
              "picview: cannot write the snapshot enlace: No space left on device\n"
              "picview: cannot write the snapshot disco/lleno: not a regular file (a device, pipe or socket)\n");
    EXPECT_TRUE(e2e::read_file(dir.ruta("despues.png")) == std::string(1000, '\xAB'));
    // The three files made by the script and no other: even on a full disk the attempts must clean
    // up after themselves.
    EXPECT_EQ(e2e::read_file(dir.ruta("listado.txt")), "lleno\nrelleno\nvieja.png\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.ruta("enlace")));

    // With room, the link is followed: the old snapshot is replaced, the
    // link stays a link.
    std::filesystem::create_directory(dir.ruta("sitio"));
    e2e::write_file(dir.ruta("sitio/vieja.png"), "vieja");
    std::filesystem::create_symlink("sitio/vieja.png", dir.ruta("a_sitio"));
    r = e2e::run(kView, {"p.vev"}, dir.ruta().string(), k16, {{"PIC_SNAPSHOT", "a_sitio"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.ruta("a_sitio")));
    // Read by the target's own name, so the new snapshot must have landed there and not in a file
    // put in the link's place. The count of one, next, excludes anything left beside it.
    EXPECT_EQ(lee_snap(dir.ruta("sitio/vieja.png")).width, 640);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.ruta("sitio")), {}), 1);
}
