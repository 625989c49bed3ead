// The language of the texts: what the command line and the environment
// choose, with no locale installed, and characters both fonts can draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bgi_fonts.h"
#include "platform/font8x8.h"
#include "screen/idioma.h"
#include "tests/support/catalogo.h"

namespace {

// Each case and the fixture's destructor clear exactly these five. A variable the lookup consults
// but this list omits would leak in from the shell that runs the tests.
constexpr const char* kVariables[] = {"PIC_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class Idioma : public ::testing::Test {
protected:
    // The environment goes first because choosing with a null request reads it. Later tests in the
    // same process then start with no language chosen.
    ~Idioma() override {
        for (const char* v : kVariables) unsetenv(v);
        idioma_elige(nullptr);
    }
};

TEST_F(Idioma, TheCommandLineThenPicLangThenTheLocaleChoose) {
    // A null `pedido` means no request on the command line, and an empty `elegido` means no
    // language was settled on. The last two fields differ because an untranslated screen text is
    // Spanish while an untranslated command-line text is English.
    struct Caso {
        const char* pedido;
        std::vector<std::pair<const char*, const char*>> entorno;
        const char* elegido;
        const char* pantalla;   // what "Imagen" shows
        const char* ordenes;    // what "unknown option %s" says
    };
    // Some rows turn on one detail. LANG=C silences LANGUAGE=en, but C.UTF-8 does not. In
    // "fr:en:es" the unavailable fr is passed over and en wins, whereas in "de:C:en" the C ends
    // the search before en is reached.
    const Caso casos[] = {
        {nullptr, {}, "", "Imagen", "unknown option %s"},
        {nullptr, {{"LANG", "C"}, {"LANGUAGE", "en"}}, "", "Imagen", "unknown option %s"},
        {nullptr, {{"LANG", "C.UTF-8"}}, "", "Imagen", "unknown option %s"},
        {nullptr, {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "en", "Image", "unknown option %s"},
        {nullptr, {{"LC_ALL", "POSIX"}, {"LANG", "en_US.UTF-8"}}, "", "Imagen", "unknown option %s"},
        {nullptr, {{"LANG", "es_ES.UTF-8"}}, "es_ES", "Imagen", "opción desconocida %s"},
        {nullptr, {{"LANGUAGE", "en"}}, "en", "Image", "unknown option %s"},
        {nullptr, {{"LANG", "en_GB.UTF-8"}}, "en_GB", "Image", "unknown option %s"},
        {nullptr, {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, "en_US", "Image", "unknown option %s"},
        {nullptr, {{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "fr:en:es"}}, "en", "Image", "unknown option %s"},
        {nullptr, {{"LANGUAGE", "es:en"}}, "es", "Imagen", "opción desconocida %s"},
        {nullptr, {{"LANGUAGE", "de:C:en"}}, "", "Imagen", "unknown option %s"},
        {nullptr, {{"LANG", "de_DE.UTF-8"}}, "", "Imagen", "unknown option %s"},
        {nullptr, {{"PIC_LANG", "en"}, {"LANG", "es_ES.UTF-8"}}, "en", "Image", "unknown option %s"},
        {"es", {{"PIC_LANG", "en"}}, "es", "Imagen", "opción desconocida %s"},
        {"en", {{"LANG", "C"}}, "en", "Image", "unknown option %s"},
    };
    for (const Caso& c : casos) {
        // `setenv` only adds or replaces, so without this a variable from the row before would
        // still count.
        for (const char* v : kVariables) unsetenv(v);
        for (const auto& [nombre, valor] : c.entorno) setenv(nombre, valor, 1);
        idioma_elige(c.pedido);
        // The label names only the first variable of the row. The "-" stands in for a null
        // request, from which no std::string may be built.
        const std::string donde = std::string(c.pedido != nullptr ? c.pedido : "-") + " " +
                                  (c.entorno.empty() ? "" : std::string(c.entorno[0].first) + "=" + c.entorno[0].second);
        EXPECT_STREQ(idioma_actual(), c.elegido) << donde;
        EXPECT_STREQ(_("Imagen"), c.pantalla) << donde;
        EXPECT_STREQ(L_("unknown option %s"), c.ordenes) << donde;
    }
}

TEST_F(Idioma, ChangesBackAndForthAndLeavesTheEmptyTextAlone) {
    // Going back to "en" after "es" shows that a text already looked up follows the change of
    // language.
    for (const char* lengua : {"en", "es", "en", ""}) {
        idioma_elige(lengua);
        const bool ingles = std::string(lengua) == "en";
        EXPECT_STREQ(_("Tipo de Ruido"), ingles ? "Noise Type" : "Tipo de Ruido") << lengua;
        EXPECT_STREQ(_(""), "") << lengua;   // not the catalog's header
    }
}

// Every character of the screen's texts, Spanish and English, has a shape
// in the 8 x 8 set and in the stroked font: none comes out as '?' or blank.
TEST(Catalogos, EveryCharacterOfTheScreenDrawsInBothFonts) {
    const auto textos = catalogo_test::lee(catalogo_test::ruta("en", kDominioPantalla));
    // `lee` returns an empty list for a catalog it cannot read, and the loop below would then pass
    // without checking anything.
    ASSERT_GT(textos.size(), 200u);
    std::string sin_forma;
    for (const auto& par : textos) {
        for (const std::string* t : {&par.first, &par.second}) {
            const std::vector<uint8_t> codigos = bgi::to_cp437(t->c_str());
            size_t signos = 0;
            // Real question marks are counted in the UTF-8 text, where no byte of a multibyte
            // character can equal '?'. Any surplus after conversion marks a character that code
            // page 437 lacks.
            for (char c : *t) signos += c == '?';
            size_t interrogaciones = 0;
            for (uint8_t c : codigos) {
                interrogaciones += c == '?';
                if (c <= ' ') continue;   // blanks and the line ends of the text screen
                bool tinta = false;
                // A glyph whose eight rows are all zero would draw as a blank.
                for (uint8_t fila : pc::kFont8x8[c]) tinta = tinta || fila != 0;
                if (!tinta || !pc::kStrokeGlyphs[c].present) sin_forma += "\n  code " + std::to_string(c) + " in \"" + *t + "\"";
            }
            if (interrogaciones != signos) sin_forma += "\n  a character outside code page 437 in \"" + *t + "\"";
        }
    }
    EXPECT_EQ(sin_forma, "");
}

}  // namespace
